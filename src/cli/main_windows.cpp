// SPDX-License-Identifier: MIT
// The program's entry on Windows: the arguments come as UTF-16 and go on as the
// UTF-8 that the rest of the program takes paths and texts in.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "cli/cli.h"

namespace {

std::string Utf8(const wchar_t* text)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string utf8(size_t(n - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

// A console shows the UTF-8 output as such while the program runs, and gets back the
// code page it had.
class Utf8Console {
public:
    Utf8Console() : m_old(::GetConsoleOutputCP())
    {
        if (m_old != 0)
            ::SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console()
    {
        if (m_old != 0)
            ::SetConsoleOutputCP(m_old);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT m_old;  // 0 without a console
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // The same bytes as on any other system: no \r before each \n.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    Utf8Console console;
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8(argv[i]));
    const int status = RunCli(args, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    return status;
}
