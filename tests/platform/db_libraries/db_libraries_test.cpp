// The embedded database's library and the ODBC driver manager are not linked to the program: each
// is loaded at the first connection that needs it, and one that cannot be loaded fails that
// connection as a database error.

#include "platform/data/db_error.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/loaded_library.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <link.h>

#include <cstdlib>
#include <cstring>

namespace tv {
namespace {

bool Mapped(const char* library) {
    auto named = [](dl_phdr_info* info, size_t, void* name) {
        return info->dlpi_name && std::strstr(info->dlpi_name, static_cast<const char*>(name)) ? 1 : 0;
    };
    return dl_iterate_phdr(named, const_cast<char*>(library)) != 0;
}

// A query on a database file, then a connection to a server through a driver the driver manager
// does not know: the manager's own answer shows that it was loaded and works. Ends with the step
// that went wrong, 0 when none did.
int ConnectToAFileThenToAServer() {
    if (Mapped("libsqlite3.so") || Mapped("libodbc.so")) return 1;
    test::TempDir dir;
    dir.Write("tom.sqlite", "");  // SQLite takes an empty file for an empty database
    TADOConnection file;
    file.SetConnectionString("Provider=SQLOLEDB.1;Data Source=" + dir.Path("tom.sqlite"));
    TADOQuery query;
    query.SetConnection(&file);
    query.SQL().SetText("SELECT val('41') + 1");
    query.Open();
    if (query.Fields(0).AsString() != "42") return 2;
    if (!Mapped("libsqlite3.so") || Mapped("libodbc.so")) return 3;
    TADOConnection server;
    server.SetConnectionString("Driver={Ingen sådan drivrutin};Server=ingenstans");
    try {
        server.Open();
        return 4;
    } catch (const EDatabaseError& e) {
        if (e.Message.find("[unixODBC][Driver Manager]") == std::string::npos) return 5;
    }
    return Mapped("libodbc.so") ? 0 : 6;
}

TEST(DatabaseLibraries, AreLoadedAtTheFirstConnectionThatNeedsThem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process of its own: nothing loaded them yet
    EXPECT_EXIT(std::exit(ConnectToAFileThenToAServer()), ::testing::ExitedWithCode(0), "");
}

TEST(DatabaseLibraries, OneThatCannotBeLoadedIsADatabaseError) {
    struct Case {
        const char* soname;
        const char* function;
        const char* reason;  // in the loader's words
    };
    const Case cases[] = {
        {"libtollvane-saknas.so.0", "main", "libtollvane-saknas.so.0: cannot open shared object file"},
        {"libc.so.6", "tollvane_saknas", "undefined symbol: tollvane_saknas"},
    };
    for (const Case& c : cases) {
        try {
            const db_detail::TLoadedLibrary library(c.soname);
            library.Find<void()>(c.function);
            ADD_FAILURE() << c.soname << " loaded";
        } catch (const EDatabaseError& e) {
            const std::string said =
                "Kan inte läsa in databasbiblioteket \"" + std::string(c.soname) + "\": ";
            EXPECT_EQ(e.Message.substr(0, said.size()), said);
            EXPECT_NE(e.Message.find(c.reason), std::string::npos) << e.Message;
        }
    }
}

}  // namespace
}  // namespace tv
