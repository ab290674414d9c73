#ifndef AUDITCHAIN_H
#define AUDITCHAIN_H

#include "auditentry.h"

#include <QByteArray>
#include <array>

// The hash that chains the audit trail: SHA-256 over the entry's sequence
// number, its content as stored and the previous entry's hash, each field
// length-prefixed so that no two different entries share an input.
namespace AuditChain {

// seq, uuid, at, who, object type, object id, action, old, new, reason,
// UTF-8 as the archive stores them.
constexpr int FieldCount = 10;
using Fields = std::array<QByteArray, FieldCount>;

// The previous hash of the first entry: 64 zeros.
QByteArray genesisHash();
Fields fieldsOf(const AuditEntry &entry);
// Hex, lower case.
QByteArray hashOf(const Fields &fields, const QByteArray &prevHash);
QByteArray hashOf(const AuditEntry &entry, const QByteArray &prevHash);

}

#endif
