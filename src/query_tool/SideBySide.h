#pragma once
// Side-by-side blocks of a locked query ("Affiancamento tramite UNION" and "&Togli query
// affiancata"): each added block is a copy of the first block, with the first block's shown
// columns frozen (Mostra 6), so that a block's conditions can differ from the first one's.
// The blocks run as one statement joined with UNION ALL. A copied join keeps its header, so
// the added block joins the same tables as the first.

#include "query_tool/QueryDefinition.h"

namespace brivalo::query_tool::sidebyside {

/// AggiungiUnioneQuery; returns the refusal, empty when the block was added.
QString AggiungiUnioneQuery(QueryDefinition& definition);
/// EliminaUltimaQueryAffiancata.
void EliminaUltimaQueryAffiancata(QueryDefinition& definition);

} // namespace brivalo::query_tool::sidebyside
