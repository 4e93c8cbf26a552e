#include "environment/RecordDataSet.h"

#include "platform/firebird/Transaction.h"

namespace brivalo::environment {

firebird::Attachment& RecordDataSet::database() {
    return transaction().attachment();
}

} // namespace brivalo::environment
