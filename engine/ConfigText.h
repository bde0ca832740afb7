// Engine layer: the experiment's configuration, number texts, the response simulation and the
// design-series loops. Plain C++ over QtCore; nothing here shows a window or a message box.
// Failures come back as values (SimulationResult, SeriesOutcome) or, at start-up only, as a
// ConfigError that the caller reports. Everything runs on the caller's thread.
#pragma once

#include <QString>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

// A configuration text that is missing or cannot be converted. `Id` names the text (-1 when
// the table itself is malformed); `Message` is the Hungarian report for the user.
class ConfigError : public std::runtime_error {
public:
    ConfigError(int id, const QString& message);
    int Id() const { return id_; }
    const QString& Message() const { return message_; }

private:
    int id_;
    QString message_;
};

// The numbered configuration texts. The build's table (resources/configtext.txt unless the
// build names another) is checked and compiled into the program; tests build their own.
class ConfigTextTable {
public:
    ConfigTextTable() = default;
    explicit ConfigTextTable(std::map<int, QString> texts);

    // Lines of the form `id "text"`; blank lines and lines starting with # are skipped.
    // A doubled quote inside the text stands for one quote. Throws ConfigError when malformed.
    static ConfigTextTable Parse(const QString& source);
    static ConfigTextTable Shipped();

    std::optional<QString> Text(int id) const;
    // Every id of the table, in increasing order.
    std::vector<int> Ids() const;
    // The text of `id`; throws ConfigError when the table has no such id.
    QString Require(int id) const;

    void Set(int id, const QString& text) { texts_[id] = text; }
    void Remove(int id) { texts_.erase(id); }

private:
    std::map<int, QString> texts_;
};
