#include "platform/db/loaded_library.h"

#include "platform/data/db_error.h"
#include "platform/db/db_messages.h"

#include <dlfcn.h>

namespace tv::db_detail {

namespace {

[[noreturn]] void CannotLoad(const char* soname) {
    const char* reason = dlerror();
    DatabaseError(kCannotLoadDatabaseLibrary, {soname, reason ? reason : ""});
}

}  // namespace

TLoadedLibrary::TLoadedLibrary(const char* soname)
    : fSoname(soname), fHandle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!fHandle) CannotLoad(fSoname);
}

void* TLoadedLibrary::Symbol(const char* name) const {
    dlerror();
    // The library's own definition, even should the program define a function of the same name.
    void* symbol = dlsym(fHandle, name);
    if (!symbol) CannotLoad(fSoname);
    return symbol;
}

}  // namespace tv::db_detail
