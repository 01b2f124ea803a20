#pragma once
// Sets or unsets an environment variable for one test and restores it afterwards; and the locale
// one category of the process's C library follows, likewise.

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace tv::test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : fName(name) {
        if (const char* old = std::getenv(name)) fOld = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (fOld)
            ::setenv(fName.c_str(), fOld->c_str(), 1);
        else
            ::unsetenv(fName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string fName;
    std::optional<std::string> fOld;
};

// The C library's locale of one category (LC_MESSAGES ...) set for one test, the one before it
// afterwards. The toolkit sets the whole process to the environment's locale when it starts, so a
// test that compares a library's or the system's texts (a database driver's reason, an error
// number's text) states the language it reads them in.
class ScopedLocale {
public:
    ScopedLocale(int category, const char* locale) : fCategory(category) {
        if (const char* old = std::setlocale(category, nullptr)) fOld = old;
        std::setlocale(category, locale);
    }
    ~ScopedLocale() { std::setlocale(fCategory, fOld.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    int fCategory;
    std::string fOld = "C";
};

}  // namespace tv::test
