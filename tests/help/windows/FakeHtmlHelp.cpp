/*
 * Exports an HtmlHelpA that opens nothing and records each call, plus two functions through which
 * a test reads the records. The strings and structures belong to the caller and may be gone after
 * the call, so their contents are copied and no pointers are kept.
 */
#include "FakeHtmlHelp.h"
#include "HtmlHelpAnsiRecords.h"

#include <windows.h>

#include <htmlhelp.h>

#include <cstring>
#include <vector>

namespace {
std::vector<FakeHtmlHelpRecord> calls;

// Null becomes an empty string and longer text is cut to N - 1 characters. strncpy then writes no
// terminator, so the target must be zeroed beforehand, as record{} does.
template <std::size_t N>
void CopyText(char (&target)[N], const char* text) {
    std::strncpy(target, text != nullptr ? text : "", N - 1);
}
} // namespace

extern "C" __declspec(dllexport) HWND WINAPI
    HtmlHelpA(HWND owner, LPCSTR file, UINT command, DWORD_PTR data) {
    FakeHtmlHelpRecord record{};
    record.Owner = reinterpret_cast<std::uintptr_t>(owner);
    CopyText(record.File, file);
    record.Command = command;
    // The command decides what data means: a string, a number or a pointer to a structure. For
    // other commands it is not read.
    switch (command) {
    case HH_DISPLAY_TOPIC:
        CopyText(record.Topic, reinterpret_cast<const char*>(data));
        break;
    case HH_HELP_CONTEXT:
        record.Number = data;
        break;
    case HH_KEYWORD_LOOKUP:
    case HH_ALINK_LOOKUP: {
        const auto* link = reinterpret_cast<const AnsiAkLink*>(data);
        record.RecordSize = link->cbStruct;
        CopyText(record.Keywords, link->pszKeywords);
        // Kept apart from the copied text, in which null and empty look the same.
        record.UrlGiven = link->pszUrl != nullptr;
        CopyText(record.Url, link->pszUrl);
        CopyText(record.MsgText, link->pszMsgText);
        CopyText(record.MsgTitle, link->pszMsgTitle);
        break;
    }
    case HH_DISPLAY_TEXT_POPUP: {
        const auto* popup = reinterpret_cast<const AnsiPopup*>(data);
        record.RecordSize = popup->cbStruct;
        record.PopupId = popup->idString;
        record.PopupTextGiven = popup->pszText != nullptr;
        CopyText(record.PopupText, popup->pszText);
        CopyText(record.PopupFont, popup->pszFont);
        record.TextColor = popup->clrForeground;
        record.BackColor = popup->clrBackground;
        break;
    }
    default:
        break;
    }
    calls.push_back(record);
    // Only closing answers with null; other commands get a fixed handle that must not be used as a
    // window.
    return command == HH_CLOSE_ALL ? nullptr : reinterpret_cast<HWND>(0x4711);
}

extern "C" __declspec(dllexport) int FakeHtmlHelpCount() {
    return static_cast<int>(calls.size());
}

// The pointer leads into the vector, so it holds only until the next HtmlHelpA call, which may
// move the records. at() throws for an index out of range, negative ones included.
extern "C" __declspec(dllexport) const FakeHtmlHelpRecord* FakeHtmlHelpCall(int index) {
    return &calls.at(static_cast<std::size_t>(index));
}
