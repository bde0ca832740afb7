/*
 * Replaces the help class's platform services with objects held in memory, so a test runs without
 * a real viewer, disk, registry or message box. FakeHelpPlatform creates one of each and
 * Services() passes them on to the class under test. The test keeps hold of the same objects: it
 * sets their public fields to script the answers and afterwards reads back the recorded calls. An
 * answer is worked out at call time, so a field must be set before the call that should see it.
 */
#pragma once
// Scripted stand-ins for the help class's platform services; each records what it was asked.

#include "HelpPlatform.h"

#include <QSet>

#include <map>
#include <vector>

// A request for one topic of the help file.
inline HelpRequest TopicRequest(const QString& topic) {
    // The other fields keep the defaults of HelpRequest.
    HelpRequest request;
    request.Topic = topic;
    return request;
}

struct ViewerCall {
    HelpWindowHandle Owner;
    QString Target;
    HelpCommand Command;
    HelpRequest Request;
};

class ScriptedViewer final : public HelpViewer {
public:
    // What the next calls return; no value means "the viewer could not be started".
    std::optional<HelpWindowHandle> Result = HelpWindowHandle{0x4711};
    bool Throws = false;
    std::vector<ViewerCall> Calls;
    int Closes = 0;

    std::optional<HelpWindowHandle> Call(HelpWindowHandle owner, const QString& target,
                                         HelpCommand command, const HelpRequest& request) override {
        // Recorded before the throw, so a test can see the attempt even when the call fails.
        Calls.push_back({owner, target, command, request});
        if (Throws)
            throw std::runtime_error("viewer library missing");
        return Result;
    }
    // Popups share Result with Call, but they are not recorded and Throws has no effect on them.
    std::optional<HelpWindowHandle> ShowPopup(HelpWindowHandle, const QString&,
                                              const HelpPopup&) override {
        return Result;
    }
    void CloseAll() override { ++Closes; }
};

class FakeFileSearch final : public HelpFileSearch {
public:
    // Paths are compared exactly, letter case and separators included, so insert the very string
    // the code will ask for.
    QSet<QString> Present;
    std::vector<QString> Searched;
    bool Exists(const QString& path) override {
        Searched.push_back(path);
        return Present.contains(path);
    }
};

struct ShownBox {
    QString Text;
    QString Caption;
    HelpBoxIcon Icon;
};

class RecordingBox final : public HelpMessageBox {
public:
    std::vector<ShownBox> Shown;
    void Show(const QString& text, const QString& caption, HelpBoxIcon icon) override {
        Shown.push_back({text, caption, icon});
    }
};

class MemoryRegistry final : public HelpRegistry {
public:
    // Key and name together identify a value; the same name under two keys gives two entries.
    std::map<std::pair<QString, QString>, QString> Values;
    std::optional<QString> Read(const QString& key, const QString& name) override {
        const auto found = Values.find({key, name});
        // The explicit optional gives both branches a common type, which nullopt and a plain
        // QString lack.
        return found == Values.end() ? std::nullopt : std::optional(found->second);
    }
    bool Write(const QString& key, const QString& name, const QString& data) override {
        Values[{key, name}] = data;
        return true;
    }
    bool Remove(const QString& key, const QString& name) override {
        // A map erases 0 or 1 entries here, so removing an absent value returns false.
        return Values.erase({key, name}) == 1;
    }
};

class RecordingWindows final : public HelpWindowCommands {
public:
    std::vector<std::pair<HelpWindowHandle, unsigned int>> Deleted;
    std::vector<HelpWindowHandle> WhatsThis;
    void DeleteSystemMenuItem(HelpWindowHandle window, unsigned int id) override {
        Deleted.emplace_back(window, id);
    }
    void EnterWhatsThisMode(HelpWindowHandle window) override { WhatsThis.push_back(window); }
};

// Components by name only, none of them found.
class MissingVersions final : public HelpVersionInfo {
public:
    bool ViewerInstalled() override { return false; }
    std::optional<QString> ViewerVersion() override { return std::nullopt; }
    std::optional<QString> BrowserVersion() override { return std::nullopt; }
    QString ViewerComponentName() const override { return QStringLiteral("Hhctrl.ocx"); }
    QString BrowserComponentName() const override { return QStringLiteral("Shdocvw.dll"); }
    QString ViewerFriendlyName(const QString&) const override { return QStringLiteral("unknown"); }
    QString BrowserFriendlyName(const QString&) const override { return QStringLiteral("unknown"); }
    std::optional<QString> ViewerVersionForCode(int) const override { return std::nullopt; }
    std::optional<QString> BrowserVersionForCode(int) const override { return std::nullopt; }
};

struct FakeHelpPlatform {
    std::shared_ptr<ScriptedViewer> Viewer = std::make_shared<ScriptedViewer>();
    std::shared_ptr<FakeFileSearch> Files = std::make_shared<FakeFileSearch>();
    std::shared_ptr<RecordingBox> Box = std::make_shared<RecordingBox>();
    std::shared_ptr<MemoryRegistry> Registry = std::make_shared<MemoryRegistry>();
    // Held by its interface, unlike the others, so a test can put in another implementation before
    // it calls Services().
    std::shared_ptr<HelpVersionInfo> Versions = std::make_shared<MissingVersions>();
    std::shared_ptr<RecordingWindows> Windows = std::make_shared<RecordingWindows>();

    // The values are positional, so their order must follow that of HelpServices.
    HelpServices Services() const {
        return HelpServices{Viewer, Files, Box, Registry, Versions, Windows};
    }
};
