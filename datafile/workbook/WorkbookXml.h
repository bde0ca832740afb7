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

// Calls `visit` for the token the reader is on (a start element) and for every token through
// its end element.
template <typename Visit>
void WorkbookXmlEachOfElement(QXmlStreamReader& reader, Visit visit) {
    int depth = 0;
    do {
        if (reader.tokenType() == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (reader.tokenType() == QXmlStreamReader::EndElement) {
            --depth;
        }
        visit();
    } while (depth > 0 && WorkbookXmlMore(reader) &&
             reader.readNext() != QXmlStreamReader::Invalid);
}

// Takes the element the reader is on, through its end element, into `tokens` (cleared first).
void WorkbookXmlHoldElement(QXmlStreamReader& reader, WorkbookXmlNames& names,
                            std::vector<WorkbookXmlToken>& tokens);

// Feeds what is inside the cell element the reader is on (its start element read) to a cell
// reader (XlsxCellReader, OdsCellReader), through the cell's end element.
template <typename Cell>
void WorkbookXmlFeedCell(QXmlStreamReader& reader, Cell& cell) {
    int depth = 0;
    while (WorkbookXmlMore(reader)) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            cell.StartChild(reader.namespaceUri(), reader.name(), depth, reader.attributes());
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0) {
                break;
            }
            cell.EndChild(depth);
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            cell.Characters(reader.text());
        }
    }
}

// The same over held tokens: [begin, end) is the cell element, start and end included.
template <typename Cell>
void WorkbookXmlFeedCell(const std::vector<WorkbookXmlToken>& tokens, std::size_t begin,
                         std::size_t end, Cell& cell) {
    int depth = 0;
    for (std::size_t i = begin + 1; i + 1 < end; ++i) {
        const WorkbookXmlToken& t = tokens[i];
        if (t.type == QXmlStreamReader::StartElement) {
            ++depth;
            cell.StartChild(t.namespaceUri, t.localName, depth, t.attributes);
        } else if (t.type == QXmlStreamReader::EndElement) {
            cell.EndChild(depth);
            --depth;
        } else if (t.type == QXmlStreamReader::Characters) {
            cell.Characters(t.text);
        }
    }
}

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
