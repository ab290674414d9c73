/*
 * Holds the current user and the mode, and answers from them who is working and what is permitted;
 * changed() tells listeners to ask again.
 */
#include "benchuser.h"

#include "systemuser.h"

BenchUser::BenchUser(QObject *parent) : QObject(parent) {}

QString BenchUser::who() const
{
    return loggedIn() ? m_account.name : SystemUser::name();
}

QString BenchUser::operatorName() const
{
    return m_account.fullName.isEmpty() ? who() : m_account.fullName;
}

bool BenchUser::permits(AccountRole::Permission permission) const
{
    if (!m_accountsMode)
        return true;
    return loggedIn() && AccountRole::permits(m_account.role, permission);
}

void BenchUser::setAccountsMode(bool on)
{
    if (on == m_accountsMode)
        return;
    m_accountsMode = on;
    emit changed();
}

void BenchUser::logIn(const Account &account)
{
    // Set directly, not through setAccountsMode, so changed() goes out once, with mode and account
    // both in place.
    m_accountsMode = true;
    m_account = account;
    emit changed();
}

void BenchUser::logOut()
{
    // The mode stays on, so permits now refuses everything.
    m_account = Account();
    emit changed();
}
