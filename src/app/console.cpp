#include "app/console.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

// The console's input, a line at a time, as UTF-8. The console hands out
// UTF-16 whatever its code page, so no character is lost; a line typed as
// Ctrl-Z (then Enter) is the end of input, as the C runtime takes it, and
// the carriage return before each line feed is dropped.
class console_input_buf : public std::streambuf {
public:
    explicit console_input_buf(HANDLE console) : console_(console) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        while (!ended_) {
            wchar_t wide[1024];
            DWORD count = 0;
            if (!ReadConsoleW(console_, wide, 1024, &count, nullptr) || count == 0) {
                ended_ = true;
                break;
            }
            std::wstring text(wide, count);
            const std::size_t ctrl_z = text.find(L'\x1a');
            if (ctrl_z != std::wstring::npos) {
                text.erase(ctrl_z);
                ended_ = true;
            }
            line_.clear();
            for (wchar_t c : text)
                if (c != L'\r') line_.push_back(c);
            if (line_.empty()) continue;
            const int size = WideCharToMultiByte(CP_UTF8, 0, line_.data(), static_cast<int>(line_.size()), nullptr, 0,
                                                 nullptr, nullptr);
            bytes_.assign(static_cast<std::size_t>(size), '\0');
            WideCharToMultiByte(CP_UTF8, 0, line_.data(), static_cast<int>(line_.size()), bytes_.data(), size, nullptr,
                                nullptr);
            setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
            return traits_type::to_int_type(*gptr());
        }
        return traits_type::eof();
    }

private:
    HANDLE console_;
    std::wstring line_;
    std::string bytes_;
    bool ended_ = false;
};

void wait_for_enter() {
    std::cout.flush();
    std::fputs("Press Enter to close this window.", stdout);
    std::fflush(stdout);
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    wchar_t c[64];
    DWORD count = 0;
    while (ReadConsoleW(input, c, 64, &count, nullptr) && count > 0) {
        bool enter = false;
        for (DWORD k = 0; k < count; ++k)
            if (c[k] == L'\r' || c[k] == L'\n') enter = true;
        if (enter) break;
    }
}

}  // namespace

bool standard_input_is_typed() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode);
}

std::unique_ptr<std::streambuf> console_input_as_typed() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return nullptr;
    return std::make_unique<console_input_buf>(input);
}

void keep_own_console_window_open() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return;
    std::atexit(wait_for_enter);
}

#else

#include <unistd.h>

bool standard_input_is_typed() {
#ifdef __EMSCRIPTEN__
    // The browser's standard input is no person at a terminal.
    return false;
#else
    return isatty(STDIN_FILENO) == 1;
#endif
}

std::unique_ptr<std::streambuf> console_input_as_typed() { return nullptr; }
void keep_own_console_window_open() {}

#endif
