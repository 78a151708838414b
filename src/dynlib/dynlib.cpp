// SPDX-License-Identifier: MIT

#include "dynlib/dynlib.h"

#include <dlfcn.h>

namespace dynlib {

Library::Library(const char* soname) : m_soname(soname)
{
    // Local: the library's symbols stay out of the lookup of every other library loaded later.
    m_handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_error = why ? why : m_soname + ": cannot be loaded";
    }
}

Library::~Library()
{
    if (m_handle && !m_kept)
        dlclose(m_handle);
}

void* Library::Find(const char* name)
{
    if (!m_handle)
        return nullptr;
    void* symbol = dlsym(m_handle, name);
    if (!symbol && m_error.empty())
        m_error = m_soname + " has no function " + name;
    return symbol;
}

}  // namespace dynlib
