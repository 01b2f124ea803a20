/*
 * Provides recording fakes of the data module, the main window, the script host and the dialog
 * service that TJobRunner is built with. Each one appends a short string for every call it
 * receives, so a test checks the order of calls with one vector compare. FakeScript is state
 * shared by the test and every FakeScriptHost the runner's factory makes: the test sets how load,
 * compile and execute behave, and reads back the calls and how many hosts are still alive. Hosts
 * hold only a reference to it, so a FakeScript must outlive every host made from it.
 */
#pragma once
// Fakes of the central data module, the main window and the script host for the job commands.

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/job_runner.h"

namespace tv::test {

// Records every call as a line; `failAt` names the call that raises.
struct FakeJobDataModule : IJobDataModule {
    // Returned as the script folder; the tests expect script paths built as this folder, a slash
    // and the name.
    std::string scriptFolder;
    bool tid = false;
    // The recorded name that throws. Every name passed to Call is non-empty, so the empty default
    // never matches and no call throws.
    std::string failAt;
    std::vector<std::string> calls;
    // Owns the command last handed over; each new one replaces and frees the one before.
    std::unique_ptr<TXmlCommandHelper> lastCommand;

    // The name is recorded before the throw, so the failing step is still the last entry of calls.
    void Call(const std::string& name) {
        calls.push_back(name);
        if (name == failAt) throw std::runtime_error(name + " misslyckades");
    }
    std::string getScriptFolder() override { return scriptFolder; }
    void SetLastCommand(std::unique_ptr<TXmlCommandHelper> command) override {
        lastCommand = std::move(command);
    }
    bool TidActivated() override { return tid; }
    void connectSPCS() override { Call("connectSPCS"); }
    void openADK() override { Call("openADK"); }
    void connectODBC() override { Call("connectODBC"); }
    // The flag becomes part of the recorded name, so a test tells the two forms apart by string
    // alone.
    void connectVismaTid(bool ignoreDatabase) override {
        Call(ignoreDatabase ? "connectVismaTid(ignore)" : "connectVismaTid");
    }
    void closeADK() override { Call("closeADK"); }
    void disconnectODBC() override { Call("disconnectODBC"); }
    void disconnectSPCSSRC() override { Call("disconnectSPCSSRC"); }
    void MakeWritesDurable() override { Call("MakeWritesDurable"); }
    // Path that JobLockFile returns; empty unless a test sets it.
    std::string lockFile;
    std::string JobLockFile() override { return lockFile; }
    // Path that getSettingsFile returns; empty unless a test sets it.
    std::string settingsFile;
    std::string getSettingsFile() const override { return settingsFile; }
};

// Interactive() reports the field; each other method only appends a short label to calls.
struct FakeJobWindow : IJobWindow {
    bool interactive = false;
    std::vector<std::string> calls;
    bool Interactive() const override { return interactive; }
    void CollapseScriptList() override { calls.push_back("collapse"); }
    void ShowEventWindow() override { calls.push_back("show events"); }
    void HideEventWindow() override { calls.push_back("hide events"); }
    void CloseAndTerminate() override { calls.push_back("terminate"); }
};

// How the fake host behaves, and what it saw.
struct FakeScript {
    // Tested before loadRunsOutOfMemory, so with both set the load reports the missing file.
    bool loadFails = false;
    bool loadRunsOutOfMemory = false;
    // The result Compile returns; the host also keeps it for the next Execute.
    bool compiles = true;
    std::vector<std::string> messages;
    bool executes = true;
    // Returned by ExecErrorToString whatever the outcome of the run.
    std::string execError = "Exception: Runtime error";
    // Runs inside Compile before its result is stored, letting a test act while a compile is in
    // progress.
    std::function<void()> duringCompile;
    std::function<void()> duringExecute;

    std::vector<std::string> calls;
    // Raised by each host's constructor and lowered by its destructor, so 0 after a job means
    // every host made for it has been destroyed.
    int hostsAlive = 0;
};

class FakeScriptHost : public IScriptHost {
public:
    // Keeps a reference, so changes the test makes to the FakeScript afterwards still reach this
    // host.
    explicit FakeScriptHost(FakeScript& s) : s_(s) { ++s_.hostsAlive; }
    ~FakeScriptHost() override { --s_.hostsAlive; }
    void LoadScript(const std::string& fileName) override {
        s_.calls.push_back("load " + fileName);
        if (s_.loadFails) throw std::runtime_error("Cannot open file \"" + fileName + "\"");
        if (s_.loadRunsOutOfMemory) throw std::bad_alloc();
    }
    bool Compile() override {
        s_.calls.push_back("compile");
        if (s_.duringCompile) s_.duringCompile();
        compiled_ = s_.compiles;
        return compiled_;
    }
    std::vector<std::string> CompilerMessages() const override { return s_.messages; }
    // The call is recorded even after a failed compile; Execute then returns false without running
    // duringExecute.
    bool Execute() override {
        s_.calls.push_back("execute");
        if (!compiled_) return false;
        if (s_.duringExecute) s_.duringExecute();
        return s_.executes;
    }
    std::string ExecErrorToString() const override { return s_.execError; }
    void ShowModal() override { s_.calls.push_back("editor"); }

private:
    FakeScript& s_;
    // False until Compile has run, so an Execute without a compile before it fails.
    bool compiled_ = false;
};

// Answers as told and records what it was asked.
struct FakeDialogs : IDialogService {
    bool yes = false;
    std::optional<std::string> file;
    std::vector<std::string> shown;
    // Records the text and answers Ok to every message box.
    TMsgAnswer MessageBox(const TMessageBoxRequest& r) override {
        shown.push_back(r.Text);
        return TMsgAnswer::Ok;
    }
    // The "? " prefix tells a question apart from a plain message in shown; the answer is always
    // yes.
    bool AskYesNo(std::string_view text, std::string_view, bool) override {
        shown.push_back("? " + std::string(text));
        return yes;
    }
    void ShowInformation(std::string_view text, std::string_view) override {
        shown.push_back(std::string(text));
    }
    // Returns file, which is empty unless a test sets it; an empty optional stands for a cancelled
    // dialog.
    std::optional<std::string> OpenFile(const TOpenFileRequest&) override {
        shown.push_back("open dialog");
        return file;
    }
    std::optional<std::string> SaveFile(const TOpenFileRequest&) override { return std::nullopt; }
    std::optional<std::string> BrowseFolder(std::string_view, std::string_view) override {
        return std::nullopt;
    }
};

}  // namespace tv::test
