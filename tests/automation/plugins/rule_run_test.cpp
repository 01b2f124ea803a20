// Rule runs with the sample plug-ins in a settings root of their own, each scenario compared with its
// golden trace (tests/fixtures/automation/rule_runs): the event lines, the calls the plug-ins
// received and the files where the run left them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/work_folders.h"
#include "platform/rtl/files.h"
#include "tests/automation/plugins/rule_trace.h"
#include "tests/support/other_process_lock.h"
#include "tests/support/scoped_env.h"

namespace tv {
namespace {

using test::RuleWorld;

// Pairs a golden trace name with the steps that build and run rules in a fresh RuleWorld; the name
// is both the SCOPED_TRACE label and the key handed to GoldenTraceLines, so it must match a trace
// under the fixtures folder.
struct TScenario {
    const char* Trace;
    std::function<void(RuleWorld&)> Play;
};

// In each step the first number is its order and the second its name (the name also names the
// step's settings folder). The steps are listed out of order (3, 1, 2), so the trace shows whether
// the run follows the order numbers rather than the list position.
void ExportGetTransformPut(RuleWorld& w) {
    w.plugins.dir.Write("source/a.xml", "order a");
    w.plugins.dir.Write("source/b.xml", "order b");
    // The "*.xml" mask below should leave this .txt file in source, and the file in
    // export/obehandlade is already waiting when the get step runs.
    w.plugins.dir.Write("source/c.txt", "not fetched");
    w.plugins.dir.Write("export/obehandlade/old.xml", "old one");
    w.AddRule("Export", WORK_EXPORT,
              {{3, 13, "plugin_put_folder", {{"TargetFolder", w.Root() + "/target"}}},
               {1, 11, "plugin_get_folder", {{"SourceFolder", w.Root() + "/source"}, {"Mask", "*.xml"}}},
               {2, 12, "plugin_xform_upper"}});
    // A named function rather than a lambda because MovesAcrossFileSystemsStillMove replays this
    // scenario against the same golden trace.
    w.Run("Export");
}

const TScenario kScenarios[] = {
    {"export_get_xform_put", ExportGetTransformPut},
    {"transform_fails_and_throws",
     [](RuleWorld& w) {
         // Only the contents differ: a.xml is ordinary, and b.xml and c.xml carry the markers
         // named for failing and throwing, so one run records all three outcomes in a single
         // trace.
         w.plugins.dir.Write("export/obehandlade/a.xml", "fine");
         w.plugins.dir.Write("export/obehandlade/b.xml", "FAIL-TRANSFORM");
         w.plugins.dir.Write("export/obehandlade/c.xml", "THROW-TRANSFORM");
         w.AddRule("Omvandla", WORK_EXPORT,
                   {{1, 21, "plugin_xform_upper"},
                    {2, 22, "plugin_put_folder", {{"TargetFolder", w.Root() + "/target"}}}});
         w.Run("Omvandla");
     }},
    {"put_refused_and_without_interface",
     [](RuleWorld& w) {
         // The file names, not the contents, carry the reject- and throw- prefixes, so the put
         // step meets an accepted file, a refused one and a throwing one in the same run.
         w.plugins.dir.Write("export/skickas/a.xml", "a");
         w.plugins.dir.Write("export/skickas/reject-b.xml", "b");
         w.plugins.dir.Write("export/skickas/throw-c.xml", "c");
         w.AddRule("Skicka", WORK_EXPORT,
                   {{1, 31, "plugin_put_folder", {{"TargetFolder", w.Root() + "/target"}}}});
         // A second rule in the same world, run after Skicka, so both results land in one trace.
         w.AddRule("Saknar", WORK_EXPORT, {{1, 32, "plugin_put_nointerface"}});
         w.Run("Skicka");
         w.Run("Saknar");
     }},
    {"event_fails",
     [](RuleWorld& w) {
         // The step's only setting, Fail=1, is passed to the marker plug-in so that its event
         // handling fails.
         w.AddRule("Händelse", WORK_EXPORT, {{1, 41, "plugin_onevent_marker", {{"Fail", "1"}}}});
         w.Run("Händelse");
     }},
    {"unknown_type",
     [](RuleWorld& w) {
         w.AddRule("Okänd", WORK_EXPORT, {{1, 51, "plugin_bad_type"}});
         w.Run("Okänd");
     }},
    {"chained_transforms",
     [](RuleWorld& w) {
         w.plugins.dir.Write("export/obehandlade/a.xml", "order a");
         // The same plug-in appears twice under different names (61, 62), so the second transform
         // works on the first one's output and each step keeps its own settings folder.
         w.AddRule("Kedja", WORK_EXPORT, {{1, 61, "plugin_xform_upper"}, {2, 62, "plugin_xform_upper"}});
         w.Run("Kedja");
     }},
    {"import_xformed",
     [](RuleWorld& w) {
         w.plugins.dir.Write("import/obehandlade/o.xml", "order o");
         // An import rule, so the waiting file sits under import/obehandlade instead of export.
         w.AddRule("Importera", WORK_IMPORT, {{1, 71, "plugin_xform_upper"}});
         w.Run("Importera");
     }},
    {"rule_name_case",
     [](RuleWorld& w) {
         // The plug-in name is in capitals and the rule is run as "eXPORT", so the trace records
         // how lookups treat case; "O'Hara" names no rule at all and carries an apostrophe.
         w.AddRule("Export", WORK_EXPORT, {{1, 81, "PLUGIN_ONEVENT_MARKER"}});
         w.Run("eXPORT");
         w.Run("O'Hara");
     }},
    {"missing_plugin",
     [](RuleWorld& w) {
         // The missing plug-in comes first, so the trace shows whether the present step after it
         // still runs, and the Event rule run afterwards shows the host is still usable.
         w.AddRule("Saknas", WORK_EXPORT, {{1, 82, "plugin_not_there"}, {2, 83, "plugin_onevent_marker"}});
         w.AddRule("Event", WORK_EXPORT, {{1, 84, "plugin_onevent_marker"}});
         w.Run("Saknas");
         w.Run("Event");
     }},
    {"unload_wait",
     [](RuleWorld& w) {
         w.AddRule("Två", WORK_EXPORT, {{1, 85, "plugin_onevent_marker"}});
         w.Run("Två");
         // The same rule runs twice in a row, so the second run meets whatever the first left
         // loaded.
         w.Run("Två");
     }},
    {"order_parameters",
     [](RuleWorld& w) {
         w.AddRule("Order", WORK_EXPORT,
                   {{1, 91, "plugin_onevent_marker"},
                    {2, 92, "plugin_put_folder", {{"TargetFolder", w.Root() + "/target"}}}});
         // Cleared first so that only the two order numbers reach the first run; clearing again
         // before the second run shows the same rule with no parameters.
         w.host->ClearRuleParams();
         w.host->AddRuleParam("ADK_OOI_HEAD_CUSTOMER_ORDER_NUMBER", "4711");
         w.host->AddRuleParam("ADK_OOI_HEAD_DOCUMENT_NUMBER", "1001");
         w.Run("Order");
         w.host->ClearRuleParams();
         w.Run("Order");
     }},
    {"put_after_transform_rule",
     [](RuleWorld& w) {
         w.plugins.dir.Write("export/obehandlade/a.xml", "order a");
         w.AddRule("Omvandla", WORK_EXPORT, {{1, 101, "plugin_xform_upper"}});
         w.AddRule("Skicka", WORK_EXPORT,
                   {{1, 102, "plugin_put_folder", {{"TargetFolder", w.Root() + "/target"}}}});
         // Two separate rules: the trace shows where the first rule leaves the transformed file
         // and what the second rule's put step does with it.
         w.Run("Omvandla");
         w.Run("Skicka");
     }},
    {"get_fails",
     [](RuleWorld& w) {
         w.AddRule("Hämta", WORK_EXPORT,
                   {{1, 111, "plugin_get_folder", {{"SourceFolder", w.Root() + "/nowhere"}}}});
         w.Run("Hämta");
     }},
};

// Each scenario builds its own RuleWorld, so no files, rules or loaded modules carry over;
// comparing the joined lines shows the whole difference on failure, and SCOPED_TRACE names the
// scenario.
TEST(RuleRun, ScenariosMatchTheirGoldenTraces) {
    for (const TScenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.Trace);
        RuleWorld world;
        scenario.Play(world);
        EXPECT_EQ(test::JoinedLines(test::RuleTraceLines(world)),
                  test::JoinedLines(test::GoldenTraceLines(scenario.Trace)));
    }
}

// The rename step of a move between two file systems: it always refuses with EXDEV.
int RenameAcrossDevices(const char*, const char*, bool) {
    // The bool argument is ignored: every call fails the same way.
    errno = EXDEV;
    return -1;
}

// The temporary copies and the work folders may lie on different file systems: every move of the
// run then copies and deletes, with the same outcome.
TEST(RuleRun, MovesAcrossFileSystemsStillMove) {
    RuleWorld world;
    // The previous hook is kept and put back after the scenario, so later tests get the rename in
    // use before this one.
    const TRenameCall previous = SetRenameCall(&RenameAcrossDevices);
    ExportGetTransformPut(world);
    SetRenameCall(previous);
    // The expected trace is the ordinary scenario's, so copying and deleting must yield exactly
    // the same events and final files as a plain rename.
    EXPECT_EQ(test::JoinedLines(test::RuleTraceLines(world)),
              test::JoinedLines(test::GoldenTraceLines("export_get_xform_put")));
}

// A fetched file that cannot move into "obehandlade" is reported at level 2 with where it is and
// where it should go, and stays there; the others move.
TEST(RuleRun, AFetchedFileThatCannotMoveIsReported) {
    RuleWorld world;
    world.plugins.dir.Write("source/a.xml", "a");
    world.plugins.dir.Write("source/b.xml", "b");
    // A file inside export/obehandlade/a.xml makes a.xml a directory there, so moving the fetched
    // a.xml fails with "Is a directory", while b.xml has nothing in its way.
    world.plugins.dir.Write("export/obehandlade/a.xml/in-the-way", "x");
    world.AddRule("Hämta", WORK_EXPORT,
                  {{1, 1, "plugin_get_folder", {{"SourceFolder", world.Root() + "/source"}}}});
    world.Run("Hämta");
    // Fetched files pass through the root's tmp folder first, and the report names that temporary
    // path as the source.
    const std::string from = world.Root() + "/tmp/a.xml";
    const std::string to = world.Root() + "/export/obehandlade/a.xml";
    const std::string report = "  [2] Kunde inte flytta fil [" + from + "] till [" + to +
                               "], gör detta manuellt: Kan inte flytta filen \"" + from + "\" till \"" + to +
                               "\". Is a directory";
    // The report is one line among many, so it is searched for; on failure every event line is
    // printed.
    EXPECT_NE(std::find(world.events.Lines.begin(), world.events.Lines.end(), report),
              world.events.Lines.end())
        << test::JoinedLines(world.events.Lines);
    // The failed move does not fail the run: it still ends ok with its one module.
    EXPECT_EQ(world.events.Lines.back(), "=> ok (modules 1)");
    EXPECT_EQ(world.plugins.dir.Read(from), "a");
    EXPECT_EQ(world.plugins.dir.Read("export/obehandlade/b.xml"), "b");
}

// Another process (an instance sharing the rule folder) runs the rule: the run waits for it,
// saying so, and raises once the wait has run out; afterwards the rule runs again.
TEST(RuleRun, ARuleAnotherProcessRunsIsWaitedForAndOtherwiseNotRun) {
    RuleWorld world;
    world.plugins.dir.Write("export/skickas/a.xml", "a");
    world.AddRule("Skicka", WORK_EXPORT,
                  {{1, 1, "plugin_put_folder", {{"TargetFolder", world.Root() + "/target"}}}});
    // A wait of 0 keeps the test from blocking (the message says "efter 0 s"); ScopedEnv puts the
    // variable back when the test ends.
    test::ScopedEnv wait("TOLLVANE_JOB_WAIT", "0");
    {
        // The lock on the rule folder lives only inside this block; it is released at the closing
        // brace, which lets the later run go ahead. Without Held() the test would not be testing a
        // contended run.
        test::TOtherProcessLock other(world.Root() + "/rules/Skicka");
        ASSERT_TRUE(other.Held());
        world.Run("Skicka");
    }
    EXPECT_EQ(world.events.Lines.back(),
              "=> raised: Regeln Skicka kördes inte: en annan process körde den "
              "fortfarande efter 0 s (regelmapp " +
                  world.Root() + "/rules/Skicka) (modules 0)")
        << test::JoinedLines(world.events.Lines);
    EXPECT_TRUE(world.plugins.dir.Exists("export/skickas/a.xml")) << "nothing moved";
    // The same rule, now that no other process holds it, runs and delivers the file.
    world.Run("Skicka");
    EXPECT_EQ(world.events.Lines.back(), "=> ok (modules 1)") << test::JoinedLines(world.events.Lines);
    EXPECT_EQ(world.plugins.dir.Read("target/a.xml"), "a");
}

// An event tree that fails as the run opens its item: the run raises, and the next one is not
// kept waiting for ever.
class FailingOnce : public test::TRecordingSink {
public:
    // Throws only on the first "Kör regel: " item; every later item, including those of the second
    // run, is recorded normally.
    void addEventItem(std::string_view message, bool nested) override {
        if (!failed && message.starts_with("Kör regel: ")) {
            failed = true;
            throw Exception("the event tree is gone");
        }
        TRecordingSink::addEventItem(message, nested);
    }
    bool failed = false;
};

TEST(RuleRun, ARunThatFailsAtItsStartDoesNotBlockTheNext) {
    RuleWorld world;
    world.AddRule("Event", WORK_EXPORT, {{1, 1, "plugin_onevent_marker"}});
    FailingOnce events;
    // A context of its own, so the failing sink receives the events instead of the world's
    // recorder.
    TPluginsContext context = MakePluginsContext(*world.dm);
    context.Events = &events;
    TPluginTimings timings;
    // With no unload delay and a Sleep that throws after 50 calls, a run that keeps waiting on
    // state left by the failed run ends the test with an error instead of hanging.
    timings.UnloadDelayMs = 0;
    int sleeps = 0;
    timings.Sleep = [&](int) {
        if (++sleeps > 50) throw std::runtime_error("the rule run waits for ever");
    };
    // The world's host is dropped so that only the host built here works with the plug-ins.
    world.host.reset();
    TDMPlugins host(context, nullptr, timings);
    // The first run throws from the sink as it opens its item; the second must run to the end,
    // with exactly one Sleep across both runs.
    EXPECT_THROW(host.RunRule("Event"), Exception);
    EXPECT_NO_THROW(host.RunRule("Event"));
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(events.Lines.back(), "  [9] Event");
}

}  // namespace
}  // namespace tv
