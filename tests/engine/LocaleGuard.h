#pragma once

#include <QLocale>

// Sets the default locale for one test and puts the previous one back.
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale)
        : saved_(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~LocaleGuard() { QLocale::setDefault(saved_); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    QLocale saved_;
};

inline QLocale Hungarian() {
    return QLocale(QLocale::Hungarian, QLocale::Hungary);
}
inline QLocale UsEnglish() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
