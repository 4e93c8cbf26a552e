#pragma once
// The save button of an editing window as the record helpers see it: its Tag (0 saved,
// 1 changed) and its glyph (the environment's green or red bitmap).

#include <QString>

namespace brivalo::environment {

class SaveButton {
public:
    virtual ~SaveButton() = default;
    virtual int tag() const = 0;
    virtual void setTag(int tag) = 0;
    /// Shows the glyph file (the green or red bitmap of the environment).
    virtual void setGlyph(const QString& path) = 0;
};

/// A save button without a widget: keeps the tag and the glyph path (engines and tests).
class SaveButtonState : public SaveButton {
public:
    int tag() const override { return m_tag; }
    void setTag(int tag) override { m_tag = tag; }
    void setGlyph(const QString& path) override { m_glyph = path; }
    QString glyph() const { return m_glyph; }

private:
    int m_tag = 0;
    QString m_glyph;
};

} // namespace brivalo::environment
