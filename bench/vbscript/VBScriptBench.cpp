// Targets: compiling a 2,000-line script under 10 ms; a hook doing ten attribute reads, two
// comparisons and one attribute write on a loaded profile under 50 µs median.
#include "vbscript/VBScriptEngine.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNames.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace kivo;

namespace {

// About 2,000 lines in the shapes a rule script uses.
QString ruleScript()
{
    QString s = QStringLiteral("Option Explicit\r\nDim gCount\r\ngCount = 0\r\n");
    // The length is checked before each round, so the script ends on a whole function: 3 opening
    // lines and 22 per round pass 2,000 after 91 rounds, at 2,005 lines.
    for (int i = 0; s.count(u'\n') < 2000; ++i) {
        // arg() replaces every %1 in the text, so each function has a name of its own and the
        // assignments that set its return value follow that name.
        s += QStringLiteral(
                 "' Hook %1\r\n"
                 "Function Check%1(element, attr, newValue, msg, confirm, extra)\r\n"
                 "    Dim v, i, s\r\n"
                 "    v = CLng(newValue)\r\n"
                 "    If v < 0 Or v > 255 Then\r\n"
                 "        msg = 120 + %1\r\n"
                 "        Check%1 = 1\r\n"
                 "        Exit Function\r\n"
                 "    ElseIf v = 7 Then\r\n"
                 "        s = \"seven\" & _\r\n"
                 "            \" items\"\r\n"
                 "    End If\r\n"
                 "    Select Case element.getAttribute(\"kind\")\r\n"
                 "        Case \"a\", \"b\": s = s & \"x\"\r\n"
                 "        Case Else: s = s & \"y\"\r\n"
                 "    End Select\r\n"
                 "    For i = 0 To element.childNodes.length - 1\r\n"
                 "        gCount = gCount + i Mod 3\r\n"
                 "    Next\r\n"
                 "    element.setAttribute attr.nodeName, v\r\n"
                 "    Check%1 = 0\r\n"
                 "End Function\r\n")
                 .arg(i);
    }
    return s;
}

// A fresh engine keeps the compiled form of the text its thread compiled last; two texts in turn
// make every parse a real one.
void BM_ParseRuleScript(benchmark::State& state)
{
    // The added line feed is the only difference: the two texts compare unequal but hold the same
    // code, so either one costs the same to compile.
    const QString texts[2] = {ruleScript(), ruleScript() + QStringLiteral("\n")};
    int turn = 0;
    for (auto _ : state) {
        auto engine = std::make_unique<VBScriptEngine>();
        // The index flips before it is used, so the first pass takes texts[1], the next texts[0],
        // and no text comes twice running.
        bool ok = engine->parseScriptText(texts[turn ^= 1]);
        benchmark::DoNotOptimize(ok);
        if (!ok)
            state.SkipWithError("the script does not compile");
        state.PauseTiming(); // the engine lives as long as its data model: its end is not parsing
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(texts[0].count(u'\n'));
}
BENCHMARK(BM_ParseRuleScript)->Unit(benchmark::kMillisecond);

// A fresh engine on the text the thread compiled last: what each profile load after the first pays.
void BM_StartEngineOnTheSameScript(benchmark::State& state)
{
    // One text for all passes: at most the first has to compile it, and the later ones find it as
    // the text compiled last.
    const QString text = ruleScript();
    for (auto _ : state) {
        auto engine = std::make_unique<VBScriptEngine>();
        bool ok = engine->parseScriptText(text);
        benchmark::DoNotOptimize(ok);
        if (!ok)
            state.SkipWithError("the script does not compile");
        // The engine's end is kept out of the time, as in BM_ParseRuleScript, so the two results
        // can be compared.
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartEngineOnTheSameScript)->Unit(benchmark::kMicrosecond);

// Holds the ten attributes the hook reads. The default namespace applies to channel too, so a
// query for it needs a prefix bound to that namespace.
const char* const Profile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<KivoProfile xmlns=\"http://www.kivocps.org/DataProfile\"><channels>"
    "<channel name=\"CH1\" tx_freq_ndx=\"1\" rx_freq_ndx=\"2\" tx_pl=\"3\" rx_pl=\"4\" power=\"1\" bandwidth=\"0\" "
    "busy_lock=\"0\" scan_add=\"1\" compander=\"0\" tot=\"60\"/></channels></KivoProfile>";

// With this profile and the value 90 a call takes the full path: 90 is not above 255, so there is
// no early exit, and tx "1" differs from rx "2", so msg stays unset. The write then puts 90 into
// tot, which held 60 before the first call.
const char* const Hook = R"(Option Explicit
Function SetVal(element, attr, newValue, msg, confirm, extra)
    Dim tx, rx, txpl, rxpl, pw, bw, bl, sa, cp, tot
    tx = element.getAttribute("tx_freq_ndx")
    rx = element.getAttribute("rx_freq_ndx")
    txpl = element.getAttribute("tx_pl")
    rxpl = element.getAttribute("rx_pl")
    pw = element.getAttribute("power")
    bw = element.getAttribute("bandwidth")
    bl = element.getAttribute("busy_lock")
    sa = element.getAttribute("scan_add")
    cp = element.getAttribute("compander")
    tot = element.getAttribute("tot")
    If CLng(newValue) > 255 Then
        msg = 120
        SetVal = 1
        Exit Function
    End If
    If tx = rx Then msg = 0
    element.setAttribute attr.nodeName, newValue
    SetVal = 0
End Function
)";

void BM_HookCall(benchmark::State& state)
{
    XmlDocument doc;
    doc.loadXml(QString::fromUtf8(Profile));
    // Must come before the query below, which uses the dfns prefix.
    doc.setSelectionNamespaces(dfnsSelectionNamespaces());
    const XmlNode channel = doc.selectSingleNode(QStringLiteral("//dfns:channel"));
    // The hook writes to the attribute this node names, so tot is the one that changes.
    const XmlNode attr = channel.getAttributeNode(QStringLiteral("tot"));
    // One engine serves all calls and compiles before the loop, so only calling is timed.
    VBScriptEngine engine;
    if (!engine.parseScriptText(QString::fromUtf8(Hook))) {
        state.SkipWithError("the hook does not compile");
        return;
    }
    const QString name = QStringLiteral("SetVal");
    for (auto _ : state) {
        // Built afresh in each pass so that no call starts with the outputs of the last; this is
        // part of the measured time. The order is that of SetVal's parameters, with msg and extra
        // as outputs.
        QVector<ScriptArg> args{ScriptArg::fromNode(channel), ScriptArg::fromNode(attr), ScriptArg::fromInt(90),
                                ScriptArg::output(), ScriptArg::fromInt(0), ScriptArg::output()};
        ScriptCallResult r = engine.call(name, args);
        benchmark::DoNotOptimize(r);
        if (!r.ok)
            state.SkipWithError("the hook failed");
    }
}
BENCHMARK(BM_HookCall)->Unit(benchmark::kMicrosecond);

} // namespace
