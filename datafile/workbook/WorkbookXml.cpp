/*
 * Moves XML from a stream reader to a stream writer one token at a time, either straight through
 * CopyCurrent or by way of held tokens that WorkbookXmlTake fills and Write puts out later. Both
 * routes meet in StartElement and Text, so a copied and a held element come out alike. Names pass
 * through a WorkbookXmlNames table, so that repeated ones share one string. The small functions
 * after the writer look up attributes, split and join prefixed names and check characters.
 */
#include "WorkbookXml.h"

// Linear search over the names seen so far. A hit returns a QString that shares its data with the
// stored one, so it costs a reference count and no new string.
QString WorkbookXmlNames::Intern(QStringView name) {
    for (const QString& known : names_) {
        if (known == name) {
            return known;
        }
    }
    // Few distinct names occur in a sheet; a pathological file must not make this a long list
    // to search for every element.
    if (names_.size() >= 256) {
        // With 256 names held, the first 128 stay and the new one becomes number 129. Strings
        // handed out earlier remain valid, because each QString keeps its shared data alive.
        names_.erase(names_.begin() + 128, names_.end());
    }
    names_.push_back(name.toString());
    return names_.back();
}

// Fills only the fields that belong to the token's type. In a reused token the others keep their
// old content, so a caller has to look at the type before reading a field.
void WorkbookXmlTake(const QXmlStreamReader& reader, WorkbookXmlNames& names,
                     WorkbookXmlToken& token) {
    token.type = reader.tokenType();
    token.cdata = false;
    switch (token.type) {
    case QXmlStreamReader::StartElement:
        token.qualifiedName = names.Intern(reader.qualifiedName());
        token.localName = names.Intern(reader.name());
        token.namespaceUri = names.Intern(reader.namespaceUri());
        token.attributes = reader.attributes();
        token.namespaces = reader.namespaceDeclarations();
        break;
    case QXmlStreamReader::EndElement:
        token.qualifiedName = names.Intern(reader.qualifiedName());
        token.localName = names.Intern(reader.name());
        token.namespaceUri = names.Intern(reader.namespaceUri());
        // Write ignores these for an end tag, but a reused token would otherwise keep the
        // attributes of an earlier start tag.
        token.attributes.clear();
        token.namespaces.clear();
        break;
    case QXmlStreamReader::Characters:
        token.text = reader.text().toString();
        token.cdata = reader.isCDATA();
        break;
    case QXmlStreamReader::Comment:
    case QXmlStreamReader::DTD:
        token.text = reader.text().toString();
        break;
    case QXmlStreamReader::EntityReference:
        // The name is kept, not the replacement text, so that Write can put the reference itself
        // back.
        token.text = reader.name().toString();
        break;
    case QXmlStreamReader::ProcessingInstruction:
        token.target = reader.processingInstructionTarget().toString();
        token.text = reader.processingInstructionData().toString();
        break;
    default:
        break;
    }
}

void WorkbookXmlOut::StartElement(QStringView qualifiedName) {
    writer_.writeStartElement(names_.Intern(qualifiedName));
}

void WorkbookXmlOut::StartElement(QStringView qualifiedName,
                                  const QXmlStreamNamespaceDeclarations& namespaces,
                                  const QXmlStreamAttributes& attributes) {
    StartElement(qualifiedName);
    // The reader reports declarations apart from the attributes, so without this loop the copied
    // prefixes would be bound to nothing. An empty prefix gives "xmlns", a prefix "r" gives
    // "xmlns:r".
    for (const QXmlStreamNamespaceDeclaration& ns : namespaces) {
        if (ns.prefix().isEmpty()) {
            writer_.writeAttribute(QStringLiteral("xmlns"), ns.namespaceUri().toString());
        } else {
            writer_.writeAttribute(QStringLiteral("xmlns:") + ns.prefix().toString(),
                                   ns.namespaceUri().toString());
        }
    }
    Attributes(attributes);
}

// Must come before any content of the element: the writer takes attributes only while the start
// tag is still open.
void WorkbookXmlOut::Attribute(QStringView qualifiedName, QStringView value) {
    writer_.writeAttribute(names_.Intern(qualifiedName), value.toString());
}

void WorkbookXmlOut::Attributes(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& a : attributes) {
        Attribute(a.qualifiedName(), a.value());
    }
}

// Cuts the text at each carriage return. For "a\rb" the loop writes "a" and the reference at i = 1
// and sets start to 2; the rest, "b", is written after the loop.
void WorkbookXmlOut::Text(QStringView text) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            // False when the text begins with a carriage return or two follow each other: there is
            // nothing between them to write.
            if (i > start) {
                writer_.writeCharacters(text.mid(start, i - start).toString());
            }
            // The writer adds the "&" and ";", giving "&#13;". Through writeCharacters the
            // ampersand would be escaped and the reference would turn into plain text.
            writer_.writeEntityReference(QStringLiteral("#13"));
            start = i + 1;
        }
    }
    if (start < text.size()) {
        writer_.writeCharacters(text.mid(start).toString());
    }
}

// End tags carry no name to the writer, which closes the innermost open element. Held tokens must
// therefore be written balanced and in their order.
void WorkbookXmlOut::Write(const WorkbookXmlToken& token) {
    switch (token.type) {
    case QXmlStreamReader::StartElement:
        StartElement(token.qualifiedName, token.namespaces, token.attributes);
        break;
    case QXmlStreamReader::EndElement:
        writer_.writeEndElement();
        break;
    case QXmlStreamReader::Characters:
        if (token.cdata) {
            // Inside CDATA a reference would be literal text, so this content does not go through
            // Text.
            writer_.writeCDATA(token.text);
        } else {
            Text(token.text);
        }
        break;
    case QXmlStreamReader::Comment:
        writer_.writeComment(token.text);
        break;
    case QXmlStreamReader::DTD:
        writer_.writeDTD(token.text);
        break;
    case QXmlStreamReader::EntityReference:
        writer_.writeEntityReference(token.text);
        break;
    case QXmlStreamReader::ProcessingInstruction:
        writer_.writeProcessingInstruction(token.target, token.text);
        break;
    default:
        break;
    }
}

// The direct route, without a token in between. Unlike Write it also handles the start and end of
// the document, so a loop over a whole part can call it for each token.
void WorkbookXmlOut::CopyCurrent(const QXmlStreamReader& reader) {
    switch (reader.tokenType()) {
    case QXmlStreamReader::StartDocument: {
        // The version is empty when the part has no XML declaration; the output gets one with
        // "1.0" then.
        const QString version = reader.documentVersion().isEmpty()
                                    ? QStringLiteral("1.0")
                                    : reader.documentVersion().toString();
        // Only standalone="yes" is repeated. A "no" means the same as leaving it out.
        if (reader.isStandaloneDocument()) {
            writer_.writeStartDocument(version, true);
        } else {
            writer_.writeStartDocument(version);
        }
        break;
    }
    case QXmlStreamReader::EndDocument:
        writer_.writeEndDocument();
        break;
    case QXmlStreamReader::StartElement:
        StartElement(reader.qualifiedName(), reader.namespaceDeclarations(), reader.attributes());
        break;
    case QXmlStreamReader::EndElement:
        writer_.writeEndElement();
        break;
    case QXmlStreamReader::Characters:
        if (reader.isCDATA()) {
            writer_.writeCDATA(reader.text().toString());
        } else {
            Text(reader.text());
        }
        break;
    case QXmlStreamReader::Comment:
        writer_.writeComment(reader.text().toString());
        break;
    case QXmlStreamReader::DTD:
        writer_.writeDTD(reader.text().toString());
        break;
    case QXmlStreamReader::EntityReference:
        writer_.writeEntityReference(reader.name().toString());
        break;
    case QXmlStreamReader::ProcessingInstruction:
        writer_.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                           reader.processingInstructionData().toString());
        break;
    default:
        break;
    }
}

// An attribute without a prefix is in no namespace, even under a default one, so it is found with
// an empty namespaceUri. The result points into `attributes` and must not outlive it.
QStringView WorkbookXmlAttribute(const QXmlStreamAttributes& attributes, QStringView namespaceUri,
                                 QStringView localName) {
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == localName && a.namespaceUri() == namespaceUri) {
            return a.value();
        }
    }
    return {};
}

// Tells a missing attribute from one with an empty value, which look the same to an isEmpty() test
// on the value.
bool WorkbookXmlHasAttribute(const QXmlStreamAttributes& attributes, QStringView namespaceUri,
                             QStringView localName) {
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == localName && a.namespaceUri() == namespaceUri) {
            return true;
        }
    }
    return false;
}

// "x:row" has its colon at 1 and gives "x". The result is a view into the argument.
QStringView WorkbookXmlPrefix(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon < 0 ? QStringView() : qualifiedName.left(colon);
}

QString WorkbookXmlQualified(QStringView prefix, QStringView localName) {
    if (prefix.isEmpty()) {
        return localName.toString();
    }
    return prefix.toString() + u':' + localName.toString();
}

// Takes a whole code point, so surrogate pairs must be joined first: U+1F600 passes, while its
// halves 0xD83D and 0xDE00 fall in the gap after 0xD7FF.
bool WorkbookXmlAllowed(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

QString WorkbookXmlErrorDetail(const QXmlStreamReader& reader) {
    return QStringLiteral("hibás XML, %1. sor").arg(reader.lineNumber());
}

// For <row><c/></row> this holds four tokens, since an empty element also has an end token, and
// leaves the reader on the end of row. When the XML breaks off, the tokens read so far stay
// without their end, so check the reader for an error before using them.
void WorkbookXmlHoldElement(QXmlStreamReader& reader, WorkbookXmlNames& names,
                            std::vector<WorkbookXmlToken>& tokens) {
    tokens.clear();
    WorkbookXmlEachOfElement(reader, [&] {
        // A new token each time, because WorkbookXmlTake leaves the fields of other types
        // untouched.
        tokens.emplace_back();
        WorkbookXmlTake(reader, names, tokens.back());
    });
}
