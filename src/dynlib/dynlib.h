// SPDX-License-Identifier: MIT

#pragma once

#include <mutex>
#include <string>

// A shared library opened with dlopen at its first use instead of being linked: a run
// that never needs it does not map it at start. Each user keeps a table of the
// functions it calls, typed from the library's own header and resolved once; every
// call goes through that table. A library that cannot be opened, or that lacks one of
// the functions, leaves the table unusable and says which.
namespace dynlib {

class Library {
public:
    // Opens soname, every symbol bound now; Error() says why not.
    explicit Library(const char* soname);
    // Closes the library unless Keep was called: a table taken from it would dangle.
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Points slot at the library's function name; when the library has none, slot is
    // null and Error() names the first function missing.
    template <class F>
    void Resolve(F*& slot, const char* name)
    {
        slot = reinterpret_cast<F*>(Find(name));
    }
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Leaves the library open for the rest of the process.
    void Keep() { m_kept = true; }

private:
    void* Find(const char* name);

    std::string m_soname;
    void* m_handle = nullptr;
    std::string m_error;
    bool m_kept = false;
};

// One library's table (made by TEKIMO_DYNLIB_TABLE), filled at the first Get from any
// thread and kept for the process's life.
template <class Table>
class Lazy {
public:
    explicit Lazy(const char* soname) : m_soname(soname) {}

    // The table; null when the library or one of its functions is missing, Error()
    // then saying which. The same answer on every call.
    const Table* Get()
    {
        std::call_once(m_once, [this] {
            Library library(m_soname);
            if (library.Ok())
                Table::Resolve(library, m_table);
            m_error = library.Error();
            if (m_error.empty())
                library.Keep();
        });
        return m_error.empty() ? &m_table : nullptr;
    }
    // Valid once Get has returned.
    const std::string& Error() const { return m_error; }

private:
    const char* m_soname;
    std::once_flag m_once;
    Table m_table{};
    std::string m_error;
};

}  // namespace dynlib

// The table Name of the functions FUNCTIONS(X) lists, X(function) for each: a member of
// the header's own type per function, named as the header's macros name it (ICU's
// versioned names), so that `table.ucnv_open(...)` calls ucnv_open_72; and
// Name::Resolve, which fills them from a Library.
#define TEKIMO_DYNLIB_TABLE(Name, FUNCTIONS)                                                                           \
    struct Name {                                                                                                      \
        FUNCTIONS(TEKIMO_DYNLIB_MEMBER)                                                                                \
        static void Resolve(dynlib::Library& library, Name& table) { FUNCTIONS(TEKIMO_DYNLIB_RESOLVE) }                \
    }
#define TEKIMO_DYNLIB_MEMBER(function) decltype(&::function) function = nullptr;
#define TEKIMO_DYNLIB_RESOLVE(function) library.Resolve(table.function, TEKIMO_DYNLIB_STRING(function));
// A macro's expansion as a string: "ucnv_open_72" for ucnv_open, "72" for ICU's major version.
#define TEKIMO_DYNLIB_STRING(x) TEKIMO_DYNLIB_STRING_(x)
#define TEKIMO_DYNLIB_STRING_(x) #x
