/*
 * Gives the kit tests shared access to the kit and the adkctl tool. Load opens the kit library
 * once and binds each of its exports into the Kit table; TheKit hands out that single instance.
 * RunAdkctl runs the tool as a child process and gathers what it prints. TempDir and OpenCompany
 * provide a company in a folder that disappears after the test; OpenCompany opens the company in
 * the kit and closes it on destruction. ExecElsewhere and QueryText reach the database through
 * connections of their own, separate from the kit's.
 */
#include "kit_library.h"

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The POSIX environment, passed to posix_spawn so that adkctl inherits the test's variables.
extern char** environ;

namespace tv::kit_test {

std::string KitPath() {
    // ADK_LIBRARY_FILE_NAME must be a string literal, since it is joined to "/kit/" by literal
    // concatenation.
    return std::string(TV_BINARY_DIR) + "/kit/" ADK_LIBRARY_FILE_NAME;
}
std::string DemoFixture() { return std::string(TV_FIXTURES_DIR) + "/kit/demo_company.sql"; }

std::string AdkctlPath() {
    return std::string(TV_BINARY_DIR) + "/kit/adkctl";
}

namespace {
// Casts dlsym's void* to the function-pointer type of the Kit member. An export the library lacks
// throws at load, instead of leaving a null pointer to be called later.
template <typename F>
void Bind(void* module, F& fn, const char* name) {
    fn = reinterpret_cast<F>(dlsym(module, name));
    if (!fn) throw std::runtime_error(std::string("missing export ") + name);
}

Kit Load() {
    Kit k;
    // RTLD_NOW resolves every symbol at load, so missing dependencies fail here. RTLD_LOCAL keeps
    // the library's symbols out of the global scope used by later loads.
    k.module = dlopen(KitPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!k.module) throw std::runtime_error(dlerror());
    Bind(k.module, k.Open, "AdkOpen");
    Bind(k.module, k.OpenEx, "AdkOpenEx");
    Bind(k.module, k.Open2, "AdkOpen2");
    Bind(k.module, k.Close, "AdkClose");
    Bind(k.module, k.CreateData, "AdkCreateData");
    Bind(k.module, k.CreateDataRow, "AdkCreateDataRow");
    Bind(k.module, k.GetDataRow, "AdkGetDataRow");
    Bind(k.module, k.ResetStruct, "AdkResetStruct");
    Bind(k.module, k.DeleteStruct, "AdkDeleteStruct");
    Bind(k.module, k.LongToDate, "AdkLongToDate");
    Bind(k.module, k.DateToLong, "AdkDateToLong");
    Bind(k.module, k.LongToDateTime, "AdkLongToDateTime");
    Bind(k.module, k.DateTimeToLong, "AdkDateTimeToLong");
    Bind(k.module, k.GetStr, "AdkGetStr");
    Bind(k.module, k.GetBool, "AdkGetBool");
    Bind(k.module, k.GetData, "AdkGetData");
    Bind(k.module, k.GetDouble, "AdkGetDouble");
    Bind(k.module, k.GetDate, "AdkGetDate");
    Bind(k.module, k.SetStr, "AdkSetStr");
    Bind(k.module, k.SetBool, "AdkSetBool");
    Bind(k.module, k.SetData, "AdkSetData");
    Bind(k.module, k.SetDouble, "AdkSetDouble");
    Bind(k.module, k.SetDate, "AdkSetDate");
    Bind(k.module, k.GetType, "AdkGetType");
    Bind(k.module, k.GetLength, "AdkGetLength");
    Bind(k.module, k.GetDecimals, "AdkGetDecimals");
    Bind(k.module, k.IsReadWrite, "AdkIsReadWrite");
    Bind(k.module, k.Add, "AdkAdd");
    Bind(k.module, k.Update, "AdkUpdate");
    Bind(k.module, k.First, "AdkFirst");
    Bind(k.module, k.Last, "AdkLast");
    Bind(k.module, k.Delete, "AdkDelete");
    Bind(k.module, k.Find, "AdkFind");
    Bind(k.module, k.Next, "AdkNext");
    Bind(k.module, k.Previous, "AdkPrevious");
    Bind(k.module, k.FindEx, "AdkFindEx");
    Bind(k.module, k.NextEx, "AdkNextEx");
    Bind(k.module, k.PreviousEx, "AdkPreviousEx");
    Bind(k.module, k.FirstEx, "AdkFirstEx");
    Bind(k.module, k.LastEx, "AdkLastEx");
    Bind(k.module, k.Find2, "AdkFind2");
    Bind(k.module, k.DeleteRow, "AdkDeleteRow");
    Bind(k.module, k.GetErrorText, "AdkGetErrorText");
    Bind(k.module, k.SetSortOrder, "AdkSetSortOrder");
    Bind(k.module, k.SetFilter, "AdkSetFilter");
    Bind(k.module, k.GetFieldName, "AdkGetFieldName");
    Bind(k.module, k.GetAdmSize, "AdkGetAdmSize");
    Bind(k.module, k.GetAdmSizeEx, "AdkGetAdmSizeEx");
    Bind(k.module, k.GetVariant, "AdkGetVariant");
    Bind(k.module, k.GetVersion, "AdkGetVersion");
    Bind(k.module, k.GetTimestampField, "AdkGetTimestampField");
    Bind(k.module, k.GetVatpercentOnArticle, "AdkGetVatpercentOnArticle");
    Bind(k.module, k.GetCustomerPrice, "AdkGetCustomerPrice");
    Bind(k.module, k.GetSie, "AdkGetSie");
    Bind(k.module, k.GetBookingYearId, "AdkGetBookingYearId");
    Bind(k.module, k.HoldWrites, "AdkHoldWrites");
    Bind(k.module, k.Commit, "AdkCommit");
    Bind(k.module, k.Sync, "AdkSync");
    Bind(k.module, k.Rollback, "AdkRollback");
    return k;
}
}  // namespace

const Kit& TheKit() {
    // A function-local static: Load runs on the first call only, and C++ makes that first
    // initialisation thread-safe. If Load throws, the next call tries again.
    static const Kit kit = Load();
    return kit;
}

int RunAdkctl(const std::vector<std::string>& args, std::string* output) {
    TempDir dir;
    std::string out = dir / "out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdout goes to out.txt in a temporary folder; the dup2 after it makes stderr the same file,
    // so errors and output arrive in one text, in order.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> all = {AdkctlPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // data() of each std::string gives writable char* for argv; all must outlive posix_spawn,
    // which it does.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot run adkctl");
    int status = 0;
    // Waits for the tool to finish before the file is read. The output file is gone once dir is
    // destroyed on return.
    waitpid(pid, &status, 0);
    if (output) {
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        *output = ss.str();
    }
    // The tool's exit code, or -1 if it ended without exiting normally, such as on a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tvkit-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string in place with a unique name, creating the folder,
    // and path_ keeps that name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing; a folder that cannot be removed is
    // left behind silently.
    std::filesystem::remove_all(path_, ec);
}

OpenCompany::OpenCompany(const std::vector<std::string>& seedFixtures) : folder_(dir_ / "company") {
    std::string output;
    // Order matters: create first, then each fixture in the given order, then open. Any failure
    // throws with adkctl's output, so a broken fixture names its own error.
    if (RunAdkctl({"create", folder_}, &output) != 0) throw std::runtime_error("adkctl create: " + output);
    for (const auto& fixture : seedFixtures)
        if (RunAdkctl({"seed", folder_, fixture}, &output) != 0)
            throw std::runtime_error("adkctl seed: " + output);
    AdkErrorRec e = TheKit().Open("", folder_.c_str());
    if (e.lRc) throw std::runtime_error("AdkOpen: " + std::to_string(e.lRc));
}

OpenCompany::~OpenCompany() {
    TheKit().Close();
}

std::string GetStr(AdkHandle h, int field, int size, AdkErrorRec* error) {
    // size + 1 bytes leave room past the size handed to the kit; the result is read up to the
    // first zero byte in the buffer.
    std::vector<char> buf(static_cast<size_t>(size) + 1, 'x');
    AdkErrorRec e = TheKit().GetStr(h, field, buf.data(), size);
    if (error) *error = e;
    return buf.data();
}

void ExecElsewhere(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    // READWRITE without CREATE, so a wrong path fails instead of making an empty database. The
    // 5000 ms busy timeout lets the insert wait out a lock the kit holds briefly.
    const bool opened = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, 5000);
    const bool ran = opened && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // The message is read before the connection closes, because it lives in the connection.
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    if (!ran) throw std::runtime_error(error + " in " + sql);
}

std::string QueryText(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw std::runtime_error("cannot open " + database);
    }
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::string m = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw std::runtime_error(m + " in " + sql);
    }
    // Only the first column of the first row is read. No row or a NULL gives "", which is how a
    // group_concat over an empty kund table comes out as "".
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return out;
}

}  // namespace tv::kit_test
