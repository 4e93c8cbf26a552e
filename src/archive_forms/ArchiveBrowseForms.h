#pragma once
// The five browse windows of the archive tables.

#include "archive_forms/ArchiveBrowseForm.h"

namespace brivalo::archive_forms {

class TClientiForm : public ArchiveBrowseForm {
    Q_OBJECT
public:
    static const BrowseSpec kSpec;
    explicit TClientiForm(environment::TTabXForm& environment, QWidget* parent = nullptr)
        : ArchiveBrowseForm(kSpec, environment, parent) {}
};

class TFornitoriForm : public ArchiveBrowseForm {
    Q_OBJECT
public:
    static const BrowseSpec kSpec;
    explicit TFornitoriForm(environment::TTabXForm& environment, QWidget* parent = nullptr)
        : ArchiveBrowseForm(kSpec, environment, parent) {}
};

class TPNotaForm : public ArchiveBrowseForm {
    Q_OBJECT
public:
    static const BrowseSpec kSpec;
    explicit TPNotaForm(environment::TTabXForm& environment, QWidget* parent = nullptr)
        : ArchiveBrowseForm(kSpec, environment, parent) {}
};

class TPContiForm : public ArchiveBrowseForm {
    Q_OBJECT
public:
    static const BrowseSpec kSpec;
    explicit TPContiForm(environment::TTabXForm& environment, QWidget* parent = nullptr)
        : ArchiveBrowseForm(kSpec, environment, parent) {}
};

class TCauForm : public ArchiveBrowseForm {
    Q_OBJECT
public:
    static const BrowseSpec kSpec;
    explicit TCauForm(environment::TTabXForm& environment, QWidget* parent = nullptr)
        : ArchiveBrowseForm(kSpec, environment, parent) {}
};

/// Opens a customer or supplier window in return mode, modally, on the caller's environment
/// (which the window borrows and leaves alive) and returns the chosen record's VAT number
/// (PI), or nothing when the user closed the window without choosing. The window saves its
/// layout and position when it closes, like any other.
template <typename Form>
std::optional<QString> chooseVatNumber(QWidget* parent, environment::TTabXForm& environment);

extern template std::optional<QString> chooseVatNumber<TClientiForm>(QWidget*, environment::TTabXForm&);
extern template std::optional<QString> chooseVatNumber<TFornitoriForm>(QWidget*, environment::TTabXForm&);

} // namespace brivalo::archive_forms
