#pragma once

#include <QLibrary>

namespace ovrin {

// A C library opened the first time it is needed rather than linked: a linked library, with
// everything it links in turn, is loaded and relocated at every start of the program, also
// the many starts that never use it. Named by the file name the linker would record (its
// SONAME, "libzip.so.4"), which the build reads from the library it compiles against.
class OnDemandLibrary {
public:
    explicit OnDemandLibrary(const char* soname);

    // The library's function of that name; null, and the library incomplete, when the library
    // or the function is missing. Safe on any thread.
    template <typename Function>
    Function* function(const char* name)
    {
        return reinterpret_cast<Function*>(resolve(name));
    }
    // Whether the library and every function asked for were found.
    bool isComplete() const { return m_complete; }
    // Why it is incomplete: the library that could not be opened, or the first missing function.
    QString errorString() const { return m_error; }

private:
    QFunctionPointer resolve(const char* name);

    QLibrary m_library;
    bool m_complete = false;
    QString m_error;
};

} // namespace ovrin

// A member holding the library's function of the same name, with the declared type:
// `OVRIN_ON_DEMAND_FUNCTION(library, zip_open);` makes `zip_open`, called as the function is.
#define OVRIN_ON_DEMAND_FUNCTION(library, name) decltype(&::name) name = (library).function<decltype(::name)>(#name)
