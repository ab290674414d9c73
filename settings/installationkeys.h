#ifndef INSTALLATIONKEYS_H
#define INSTALLATIONKEYS_H

// The installation settings of the password gate: an INI file in the working
// directory, written by tensimo-setpassword, read by PasswordManager.
namespace InstallationKeys {
constexpr char FileName[] = "installation.ini";
constexpr char PasswordFileName[] = "passwords.ini";
constexpr char AdminKey[] = "adminkey";
constexpr char ScrambleKey[] = "scramblekey";
// The fallback password as PBKDF2-HMAC-SHA256: hash and salt in hex.
constexpr char FallbackHash[] = "fallbackpassword_hash";
constexpr char FallbackSalt[] = "fallbackpassword_salt";
constexpr char FallbackIterations[] = "fallbackpassword_iterations";
}

#endif
