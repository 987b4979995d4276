/*
 * Throws through a frame that rethrows and checks the text the exception gathers on its way up,
 * then checks the layout of a platform error description.
 */
#include "platform/CKivoCPSException.h"

#include <QStringList>
#include <gtest/gtest.h>

using kivo::CKivoCPSException;

namespace {
void inner() { KIVO_THROW(131, "CInner::Load", QStringLiteral("bad")); }
void outer()
{
    try {
        inner();
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CATCHED(e, "COuter::Run");
    }
}
} // namespace

TEST(CKivoCPSException, PropagationAppendsOneLinePerOperation)
{
    try {
        outer();
        FAIL() << "no exception";
    } catch (const CKivoCPSException& e) {
        EXPECT_EQ(e.messageNumber(), 131);
        const QStringList lines = e.context().split('\n');
        // Both entries begin with a newline, so two entries split into three parts: an empty one,
        // the line from inner, the line from outer.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].isEmpty());
        EXPECT_TRUE(lines[1].startsWith("(CInner::Load:")) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].endsWith(") bad"));
        EXPECT_TRUE(lines[2].endsWith(") Exception Catched"));
    }
}

TEST(CKivoCPSException, PlatformErrorDescription)
{
    EXPECT_EQ(CKivoCPSException::platformErrorDescription("m", "d", "s"), QString("ErrorMsg: m\nDesc: d\nSource: s"));
}
