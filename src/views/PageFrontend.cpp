/*
 * Passes the editing rules' writes, messages and questions on to the session, so their changes
 * reach its undo stack.
 */
#include "views/PageFrontend.h"

#include "platform/StringTable.h"
#include "transfer/Prompter.h"
#include "views/ProfileEditSession.h"

namespace kivo {

bool PageFrontend::write(const CDataItem& item, const QString& attribute, const QVariant& value)
{
    // A value that is stored already counts as written.
    return m_session.setAttribute(item, attribute, value, ProfileEditSession::Refusal::Quiet) != ProfileEditSession::Write::Refused;
}

void PageFrontend::showMessage(int number) { m_session.showMessage(number); }

bool PageFrontend::askYesNo(int number)
{
    return m_session.prompter().askYesNo(number, StringTable::Process().Format(number)) == Prompter::Yes;
}

} // namespace kivo
