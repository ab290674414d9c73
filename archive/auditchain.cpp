/*
 * Computes the hashes that link the audit trail's entries, using one digest context that is set up
 * again for each hash. An entry is first turned into its stored text form, so a new entry and its
 * columns read back as bytes go through the same steps.
 */
#include "auditchain.h"

#include "archivestore.h"

#include <QtEndian>

#include <openssl/evp.h>

AuditChain::AuditChain() : m_context(EVP_MD_CTX_new()) {}

AuditChain::~AuditChain()
{
    EVP_MD_CTX_free(m_context);
}

QByteArray AuditChain::genesisHash()
{
    return QByteArray(64, '0');
}

AuditChain::Fields AuditChain::fieldsOf(const AuditEntry &entry)
{
    return {QByteArray::number(entry.seq),
            entry.uuid.toUtf8(),
            ArchiveStore::isoUtc(entry.at).toUtf8(),
            entry.who.toUtf8(),
            entry.objectType.toUtf8(),
            entry.objectId.toUtf8(),
            entry.action.toUtf8(),
            entry.oldValue.toUtf8(),
            entry.newValue.toUtf8(),
            entry.reason.toUtf8()};
}

void AuditChain::add(const QByteArray &field)
{
    // The length keeps field borders in the hash: "ab","c" goes in as 2 ab 1 c, but "a","bc" as 1
    // a 2 bc.
    uchar length[4];
    qToBigEndian<quint32>(quint32(field.size()), length);
    EVP_DigestUpdate(m_context, length, 4);
    EVP_DigestUpdate(m_context, field.constData(), size_t(field.size()));
}

QByteArray AuditChain::hashOf(const Fields &fields, const QByteArray &prevHash)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A context that could not be allocated, or a failed digest step, gives an empty array instead
    // of 64 hex digits.
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1)
        return QByteArray();
    for (const QByteArray &field : fields)
        add(field);
    add(prevHash);
    if (EVP_DigestFinal_ex(m_context, digest, &size) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
}

QByteArray AuditChain::hashOf(const AuditEntry &entry, const QByteArray &prevHash)
{
    return hashOf(fieldsOf(entry), prevHash);
}
