#pragma once
// A stand-in for the system's help viewer DLL: its HtmlHelpA keeps what each call passed,
// read back through FakeHtmlHelpCall. Display commands answer the window handle 0x4711.

#include <cstdint>

struct FakeHtmlHelpRecord {
    std::uintptr_t Owner;
    char File[520];
    unsigned Command;
    std::uintptr_t Number; // HH_HELP_CONTEXT's context number
    char Topic[520];       // HH_DISPLAY_TOPIC's topic
    int RecordSize;        // cbStruct of the link or popup record
    char Keywords[260];    // HH_KEYWORD_LOOKUP, HH_ALINK_LOOKUP
    char Url[260];
    char MsgText[260];
    char MsgTitle[260];
    bool UrlGiven;
    unsigned PopupId; // HH_DISPLAY_TEXT_POPUP
    char PopupText[1024];
    char PopupFont[260];
    std::uint32_t TextColor;
    std::uint32_t BackColor;
    bool PopupTextGiven;
};

extern "C" {
using FakeHtmlHelpCountFunction = int (*)();
using FakeHtmlHelpCallFunction = const FakeHtmlHelpRecord* (*)(int);
}
