#pragma once
// The file search of the help class over the local file system.

#include "HelpPlatform.h"

class LocalFileSearch final : public HelpFileSearch {
public:
    bool Exists(const QString& path) override;
};
