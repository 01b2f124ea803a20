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
    : soname_(soname), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) CannotLoad(soname_);
}

void* TLoadedLibrary::Symbol(const char* name) const {
    dlerror();
    // The library's own definition, even should the program define a function of the same name.
    void* symbol = dlsym(handle_, name);
    if (!symbol) CannotLoad(soname_);
    return symbol;
}

}  // namespace tv::db_detail
