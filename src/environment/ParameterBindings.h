#pragma once
// The one table that binds an engine's parameter struct to the store entries its window's
// launch fills: one row per value, naming the struct's member and where the launch takes
// the value from (a host parameter, an entry derived from the program folder, a company
// setting). The window's description takes its store entries from the same rows, and the
// engine reads its values through them, so every key is written once.

#include "environment/StoreEntries.h"

#include <initializer_list>
#include <variant>
#include <vector>

namespace brivalo::environment {

/// Several lambdas as one visitor of a row's source.
template <typename... Lambdas> struct Overloaded : Lambdas... { using Lambdas::operator()...; };
template <typename... Lambdas> Overloaded(Lambdas...) -> Overloaded<Lambdas...>;

template <typename Parameters> class ParameterBindings {
public:
    using Source = std::variant<HostParameter, DerivedEntry, CompanySetting>;
    struct Row {
        QString Parameters::*member;
        Source source;
    };

    ParameterBindings(std::initializer_list<Row> rows) : m_rows(rows) {}

    std::vector<HostParameter> hostParameters() const { return sources<HostParameter>(); }
    std::vector<DerivedEntry> derivedEntries() const { return sources<DerivedEntry>(); }
    std::vector<CompanySetting> companySettings() const { return sources<CompanySetting>(); }

    /// Sets every bound member to valueOf(source), valueOf being callable with each kind of source.
    template <typename ValueOf> void fill(Parameters& parameters, ValueOf&& valueOf) const {
        for (const Row& row : m_rows)
            parameters.*row.member = std::visit(valueOf, row.source);
    }

    /// Sets every bound member from the store entry the launch filled (what GetV returns).
    template <typename Store> void fillFromStore(Parameters& parameters, const Store& store) const {
        fill(parameters, [&store](const auto& source) { return store.GetV(storeName(source)); });
    }

private:
    template <typename Kind> std::vector<Kind> sources() const {
        std::vector<Kind> out;
        for (const Row& row : m_rows)
            if (const Kind* source = std::get_if<Kind>(&row.source))
                out.push_back(*source);
        return out;
    }

    std::vector<Row> m_rows;
};

} // namespace brivalo::environment
