#include "ViewerVersionInfo.h"

#include <QtGlobal>

#include <array>
#include <utility>

namespace {
struct Release {
    const char* Version;
    const char* FriendlyName;
};

// Our viewer's releases; the first one already does everything the class asks of a viewer.
constexpr std::array kViewerReleases{Release{"1.0.0.0", "1.0"}};
constexpr std::array kBrowserReleases{Release{"6.4", "Qt 6.4"}};

// Requirement codes name feature levels of the platform viewer; every level is met by our
// first release, so each code asks for that release.
constexpr std::pair kViewerCodes{16, 26};
constexpr std::pair kBrowserCodes{256, 273};

template <std::size_t N>
QString FriendlyName(const std::array<Release, N>& table, const QString& version) {
    for (const Release& release : table) {
        // Browser versions carry a patch number that the table does not list.
        if (version == QLatin1String(release.Version) ||
            version.startsWith(QLatin1String(release.Version) + u'.'))
            return QString::fromLatin1(release.FriendlyName);
    }
    return QStringLiteral("unknown");
}

std::optional<QString> VersionForCode(std::pair<int, int> codes, int code, const char* version) {
    if (code < codes.first || code > codes.second)
        return std::nullopt;
    return QString::fromLatin1(version);
}
} // namespace

std::optional<QString> ViewerVersionInfo::ViewerVersion() {
    return QString::fromLatin1(kViewerReleases.back().Version);
}

std::optional<QString> ViewerVersionInfo::BrowserVersion() {
    return QString::fromLatin1(qVersion());
}

QString ViewerVersionInfo::ViewerComponentName() const {
    return QStringLiteral("The help viewer");
}

QString ViewerVersionInfo::BrowserComponentName() const {
    return QStringLiteral("Qt Widgets");
}

QString ViewerVersionInfo::ViewerFriendlyName(const QString& version) const {
    return FriendlyName(kViewerReleases, version);
}

QString ViewerVersionInfo::BrowserFriendlyName(const QString& version) const {
    return FriendlyName(kBrowserReleases, version);
}

std::optional<QString> ViewerVersionInfo::ViewerVersionForCode(int code) const {
    return VersionForCode(kViewerCodes, code, kViewerReleases.front().Version);
}

std::optional<QString> ViewerVersionInfo::BrowserVersionForCode(int code) const {
    return VersionForCode(kBrowserCodes, code, kBrowserReleases.front().Version);
}
