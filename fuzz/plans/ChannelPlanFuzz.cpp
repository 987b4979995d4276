// A channel plan of arbitrary bytes, as File > Import Channels and import-csv take it: read as CSV and
// as tab-separated cells, written back and read again (the same cells), then imported into a profile
// of the installed Display template at each placement under the installed rules.
// Run: ./fuzz_channel_plan -max_total_time=300 -max_len=8192 corpus/channel_plan
#include "FuzzSupport.h"
#include "plans/ChannelPlan.h"
#include "platform/CKivoCPSException.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileEnvironment.h"
#include "settings/AppEnvironment.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace kivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ProfileEnvironment& env = fuzz::profileEnvironment();
    static const NominalPower power = NominalPower::installed(env.installPath);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const ChannelPlan::Format format : {ChannelPlan::Csv, ChannelPlan::Tsv}) {
        const ChannelPlan::Table table = ChannelPlan::parse(bytes, format);
        // What is written reads back as the same cells (a TSV cell loses its tabs and line breaks).
        if (format == ChannelPlan::Csv) {
            const ChannelPlan::Table again = ChannelPlan::parseText(ChannelPlan::text(table.rows));
            if (again.rows.size() != table.rows.size())
                std::abort();
            for (qsizetype i = 0; i < table.rows.size(); ++i)
                if (again.rows[i].cells != table.rows[i].cells)
                    std::abort();
        }
        for (const ChannelPlan::Placement placement : {ChannelPlan::AtLocation, ChannelPlan::Append, ChannelPlan::Replace}) {
            // One profile for every run, put back after each import (made afresh after an exception).
            static std::unique_ptr<CKivoCPSDoc> doc;
            if (!doc) {
                doc = std::make_unique<CKivoCPSDoc>(env);
                if (!doc->OnNewDocument(env.profileTemplateFile(QStringLiteral("Q5 UHF Display 19 Channels.rc9"))))
                    std::abort();
            }
            try {
                const ChannelPlan::Report report = ChannelPlan::import(*doc, table, {placement, -1}, power);
                (void)ChannelPlan(doc->RootItem(), power).rows();
                if (report.outcome.accepted())
                    report.outcome.change.revert(doc->RootItem());
            } catch (const CKivoCPSException&) {
                doc.reset();
            }
        }
    }
    return 0;
}
