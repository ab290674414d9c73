#include "auditchain.h"

#include "archivestore.h"

#include <QCryptographicHash>
#include <QtEndian>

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

QByteArray AuditChain::hashOf(const Fields &fields, const QByteArray &prevHash)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QByteArray &field) {
        uchar length[4];
        qToBigEndian<quint32>(quint32(field.size()), length);
        hash.addData(reinterpret_cast<const char *>(length), 4);
        hash.addData(field);
    };
    for (const QByteArray &field : fields)
        add(field);
    add(prevHash);
    return hash.result().toHex();
}

QByteArray AuditChain::hashOf(const AuditEntry &entry, const QByteArray &prevHash)
{
    return hashOf(fieldsOf(entry), prevHash);
}
