#ifndef AUDITCHAIN_H
#define AUDITCHAIN_H

#include "auditentry.h"

#include <QByteArray>
#include <array>

struct evp_md_ctx_st;

// The hash that chains the audit trail: SHA-256 over the entry's sequence
// number, its content as stored and the previous entry's hash, each field
// length-prefixed so that no two different entries share an input. OpenSSL's
// SHA-256 uses the processor's SHA instructions, so a million entries hash
// in a fraction of a second. One object per thread.
class AuditChain
{
public:
    // seq, uuid, at, who, object type, object id, action, old, new, reason,
    // UTF-8 as the archive stores them.
    static constexpr int FieldCount = 10;
    using Fields = std::array<QByteArray, FieldCount>;

    AuditChain();
    ~AuditChain();
    AuditChain(const AuditChain &) = delete;
    AuditChain &operator=(const AuditChain &) = delete;

    // The previous hash of the first entry: 64 zeros.
    static QByteArray genesisHash();
    static Fields fieldsOf(const AuditEntry &entry);

    // Hex, lower case.
    QByteArray hashOf(const Fields &fields, const QByteArray &prevHash);
    QByteArray hashOf(const AuditEntry &entry, const QByteArray &prevHash);

private:
    void add(const QByteArray &field);

    evp_md_ctx_st *m_context;
};

#endif
