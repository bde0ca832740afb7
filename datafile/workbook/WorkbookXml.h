// Streaming XML helpers shared by the sheet readers and writers: copying what the reader is on
// to the writer with its prefixes exactly as they were, and holding a small subtree (a row, a
// cell) to look at it before it is written.
#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <QXmlStreamNamespaceDeclarations>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

// Whether a reader has more to give. atEnd() alone stays false after a premature end of the
// document (a cut-off part), and a loop on it would never end.
inline bool WorkbookXmlMore(const QXmlStreamReader& reader) {
    return !reader.atEnd() && !reader.hasError();
}

// Interns names so that held tokens and written attributes do not allocate one string each.
class WorkbookXmlNames {
public:
    QString Intern(QStringView name);

private:
    std::vector<QString> names_;
};

// One token as the reader reported it.
struct WorkbookXmlToken {
    QXmlStreamReader::TokenType type = QXmlStreamReader::NoToken;
    QString qualifiedName;
    QString localName;
    QString namespaceUri;
    QXmlStreamAttributes attributes;
    QXmlStreamNamespaceDeclarations namespaces;
    QString text;   // characters, comment, processing-instruction data, DTD, entity name
    QString target; // processing-instruction target
    bool cdata = false;
};

// Takes the reader's current token.
void WorkbookXmlTake(const QXmlStreamReader& reader, WorkbookXmlNames& names,
                     WorkbookXmlToken& token);

// A writer that puts names out as they came: the writer's own namespace handling would invent
// prefixes, so names are written qualified and declarations as the attributes they were.
class WorkbookXmlOut {
public:
    explicit WorkbookXmlOut(QXmlStreamWriter& writer)
        : writer_(writer) {}

    QXmlStreamWriter& Writer() { return writer_; }
    WorkbookXmlNames& Names() { return names_; }

    void StartElement(QStringView qualifiedName);
    void StartElement(QStringView qualifiedName, const QXmlStreamNamespaceDeclarations& namespaces,
                      const QXmlStreamAttributes& attributes);
    void Attribute(QStringView qualifiedName, QStringView value);
    void Attributes(const QXmlStreamAttributes& attributes);
    void EndElement() { writer_.writeEndElement(); }
    // Character data, with carriage returns as references so that they survive a reader's
    // line-end normalization.
    void Text(QStringView text);

    void Write(const WorkbookXmlToken& token);
    void CopyCurrent(const QXmlStreamReader& reader);

private:
    QXmlStreamWriter& writer_;
    WorkbookXmlNames names_;
};

// The value of an attribute by namespace URI and local name; a null view when absent.
QStringView WorkbookXmlAttribute(const QXmlStreamAttributes& attributes, QStringView namespaceUri,
                                 QStringView localName);
bool WorkbookXmlHasAttribute(const QXmlStreamAttributes& attributes, QStringView namespaceUri,
                             QStringView localName);

// The prefix part of "x:name" (empty for "name").
QStringView WorkbookXmlPrefix(QStringView qualifiedName);
// "prefix:local", or "local" for an empty prefix.
QString WorkbookXmlQualified(QStringView prefix, QStringView localName);

// Where the XML is broken, for a user's message ("hibás XML, 12. sor"): the reader's own text
// would be English.
QString WorkbookXmlErrorDetail(const QXmlStreamReader& reader);

// Whether a character may appear in XML 1.0 text.
bool WorkbookXmlAllowed(char32_t c);
