#pragma once
// A shared library that the program opens when a connection first needs it rather than at its
// start, where every library linked costs each start the loader's look-ups of its symbols. It is
// opened by its soname, found as the loader finds a linked library, and stays open for the
// process's life: the functions found in it are called until the process ends.

namespace tv::db_detail {

class TLoadedLibrary {
public:
    // EDatabaseError when the library cannot be opened.
    explicit TLoadedLibrary(const char* soname);

    // The library's function of that name, as its header declares it; EDatabaseError when the
    // library has none.
    template <class Function>
    Function* Find(const char* name) const {
        return reinterpret_cast<Function*>(Symbol(name));
    }

private:
    void* Symbol(const char* name) const;

    const char* fSoname;
    void* fHandle;
};

}  // namespace tv::db_detail
