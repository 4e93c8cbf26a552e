#include "platform/print/LstDocument.h"

#include "platform/text/Cp1252.h"

#include <QStringList>

namespace brivalo::print {

LstSection::LstSection(const LstSection& other) : m_name(other.m_name) {
    for (const Item& item : other.m_items)
        m_items.push_back(
            {item.key, item.value, item.section ? std::make_unique<LstSection>(*item.section) : nullptr});
}

LstSection& LstSection::operator=(const LstSection& other) {
    if (this != &other) {
        LstSection copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LstSection& LstSection::add(const QString& key, const QString& value) {
    m_items.push_back({key, value, nullptr});
    return *this;
}

LstSection& LstSection::section(const QString& name) {
    m_items.push_back({{}, {}, std::make_unique<LstSection>(name)});
    return *m_items.back().section;
}

LstSection& LstSection::append(const LstSection& section) {
    m_items.push_back({{}, {}, std::make_unique<LstSection>(section)});
    return *m_items.back().section;
}

QString LstSection::value(const QString& key, const QString& fallback) const {
    for (const Item& item : m_items)
        if (!item.section && item.key == key)
            return item.value;
    return fallback;
}

bool LstSection::has(const QString& key) const {
    for (const Item& item : m_items)
        if (!item.section && item.key == key)
            return true;
    return false;
}

void LstSection::setValue(const QString& key, const QString& value) {
    for (Item& item : m_items)
        if (!item.section && item.key == key) {
            item.value = value;
            return;
        }
    add(key, value);
}

const LstSection* LstSection::child(const QString& name) const {
    for (const Item& item : m_items)
        if (item.section && item.section->name() == name)
            return item.section.get();
    return nullptr;
}

LstSection* LstSection::child(const QString& name) {
    return const_cast<LstSection*>(std::as_const(*this).child(name));
}

std::vector<const LstSection*> LstSection::children(const QString& name) const {
    std::vector<const LstSection*> found;
    for (const Item& item : m_items)
        if (item.section && item.section->name() == name)
            found.push_back(item.section.get());
    return found;
}

std::vector<LstSection*> LstSection::children(const QString& name) {
    std::vector<LstSection*> found;
    for (Item& item : m_items)
        if (item.section && item.section->name() == name)
            found.push_back(item.section.get());
    return found;
}

void LstSection::removeChildren(const QString& name) {
    std::erase_if(m_items, [&](const Item& item) { return item.section && item.section->name() == name; });
}

const LstSection* LstSection::find(const QString& path) const {
    const LstSection* at = this;
    for (const QString& name : path.split('/', Qt::SkipEmptyParts)) {
        at = at->child(name);
        if (!at)
            return nullptr;
    }
    return at;
}

LstSection* LstSection::find(const QString& path) {
    return const_cast<LstSection*>(std::as_const(*this).find(path));
}

// ---- writing ------------------------------------------------------------------------

namespace {

void writeLine(QString& out, int depth, const QString& text) {
    out += QString(depth / 4, '\t') + QString(depth % 4, ' ') + text + "\r\n";
}

void writeSection(QString& out, const LstSection& section, int depth, bool topLevel) {
    writeLine(out, depth, "[" + section.name() + "]");
    const int inner = depth + 1;
    if (!topLevel)
        writeLine(out, inner, "{");
    for (const LstSection::Item& item : section.items()) {
        if (item.section)
            writeSection(out, *item.section, inner, false);
        else
            writeLine(out, inner, item.key + "=" + item.value);
    }
    if (!topLevel)
        writeLine(out, inner, "}");
}

bool isHeader(const QString& line) {
    return line.size() >= 2 && line.startsWith('[') && line.endsWith(']');
}

} // namespace

QByteArray LstDocument::serialize() const {
    QString out;
    for (const LstSection::Item& item : m_root.items())
        if (item.section)
            writeSection(out, *item.section, 0, true);
    return text::toCp1252(out);
}

// ---- reading ------------------------------------------------------------------------

LstDocument LstDocument::parse(const QByteArray& bytes) {
    QStringList lines;
    for (const QString& raw : text::fromCp1252(bytes).split('\n')) {
        QString line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        qsizetype start = 0;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
            ++start;
        lines << line.mid(start);
    }
    auto nextNonEmpty = [&](qsizetype from) {
        while (from < lines.size() && lines[from].isEmpty())
            ++from;
        return from;
    };
    auto fail = [](qsizetype index, const QString& why) {
        return LstError(QString("riga %1: %2").arg(index + 1).arg(why).toStdString());
    };

    LstDocument document;
    LstSection* topLevel = nullptr;
    std::vector<LstSection*> open; // the braced sections, innermost last
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty())
            continue;
        if (isHeader(line)) {
            const QString name = line.mid(1, line.size() - 2);
            const qsizetype next = nextNonEmpty(i + 1);
            const bool braced = next < lines.size() && lines[next] == "{";
            if (braced) {
                LstSection* parent = open.empty() ? topLevel : open.back();
                if (!parent)
                    throw fail(i, "sezione annidata fuori da ogni sezione");
                open.push_back(&parent->section(name));
                i = next;
            } else if (open.empty()) {
                topLevel = &document.section(name);
            } else {
                open.back()->section(name); // an empty nested section written without braces
            }
            continue;
        }
        if (line == "{")
            throw fail(i, "parentesi graffa senza sezione");
        if (line == "}") {
            if (open.empty())
                throw fail(i, "parentesi graffa chiusa senza sezione aperta");
            open.pop_back();
            continue;
        }
        LstSection* target = open.empty() ? topLevel : open.back();
        if (!target)
            throw fail(i, "voce fuori da ogni sezione");
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            target->add(line, {});
        else
            target->add(line.left(equals), line.mid(equals + 1));
    }
    if (!open.empty())
        throw fail(lines.size() - 1, "sezione " + open.back()->name() + " non chiusa");
    return document;
}

} // namespace brivalo::print
