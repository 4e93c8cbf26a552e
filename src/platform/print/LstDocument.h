#pragma once
// A report definition (".LST" file) as a tree of sections: "[Name]" headers holding
// "key=value" entries and further sections, in the order they were written. The file
// is Windows-1252 text with CR LF line ends. A section at depth d is written "[Name]"
// at depth d; a top-level section (depth 0) has its contents at depth 1 without
// braces, a nested one is followed by "{" at depth d + 1, its contents at depth d + 1
// and "}" at depth d + 1. A line at depth d starts with d / 4 tabs and d % 4 blanks.
//
// The grid's printing builds a definition with this tree and writes it; the print module
// reads it back, lays out the report from it and its designer rewrites it.

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace brivalo::print {

/// A definition that cannot be read; what() names the line.
class LstError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LstSection {
public:
    explicit LstSection(QString name = {}) : m_name(std::move(name)) {}
    LstSection(const LstSection& other);
    LstSection& operator=(const LstSection& other);
    LstSection(LstSection&&) = default;
    LstSection& operator=(LstSection&&) = default;

    const QString& name() const { return m_name; }

    /// Appends an entry; returns this section, so entries can be chained.
    LstSection& add(const QString& key, const QString& value);
    /// Appends a nested section and returns it.
    LstSection& section(const QString& name);
    /// Appends a copy of a section.
    LstSection& append(const LstSection& section);

    /// The value of the first entry with this key, or `fallback` when there is none.
    QString value(const QString& key, const QString& fallback = {}) const;
    bool has(const QString& key) const;
    /// Changes the first entry with this key (appends one when there is none).
    void setValue(const QString& key, const QString& value);
    /// The first nested section with this name, or nullptr.
    const LstSection* child(const QString& name) const;
    LstSection* child(const QString& name);
    /// The nested sections with this name, in order.
    std::vector<const LstSection*> children(const QString& name) const;
    std::vector<LstSection*> children(const QString& name);
    /// Removes every nested section with this name.
    void removeChildren(const QString& name);
    /// A section reached through a path of names ("Layout", "@Tables/Tables/Table").
    const LstSection* find(const QString& path) const;
    LstSection* find(const QString& path);

    struct Item {
        QString key;   // an entry: its key (empty for a section)
        QString value; // an entry: its value
        std::unique_ptr<LstSection> section;
    };
    const std::vector<Item>& items() const { return m_items; }

private:
    QString m_name;
    std::vector<Item> m_items;
};

class LstDocument {
public:
    /// Appends a top-level section and returns it.
    LstSection& section(const QString& name) { return m_root.section(name); }
    /// The top-level sections with this name.
    std::vector<const LstSection*> sections(const QString& name) const { return m_root.children(name); }
    std::vector<LstSection*> sections(const QString& name) { return m_root.children(name); }
    const LstSection* first(const QString& name) const { return m_root.child(name); }
    const LstSection& root() const { return m_root; }

    /// The file's bytes: Windows-1252, CR LF after every line.
    QByteArray serialize() const;
    /// Reads a definition written in this form (leading blanks and tabs are not
    /// significant). Throws LstError when the nesting is broken.
    static LstDocument parse(const QByteArray& bytes);

private:
    LstSection m_root;
};

} // namespace brivalo::print
