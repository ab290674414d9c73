#ifndef METHODJSON_H
#define METHODJSON_H

#include "testmethod.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The JSON form of a method, as the archive keeps each version and labs
// exchange them (README, "Methods and series"). Reading is strict about
// what it finds: a wrong type, a number out of range or an unknown result
// key is an error naming the key, so a typing error never drops a limit.
// Keys left out take their defaults.
namespace MethodJson {

constexpr char Format[] = "tensimo-method";
constexpr int FormatVersion = 1;
// Longest name and text a method holds.
constexpr int MaxNameLength = 200;
constexpr int MaxTextLength = 4000;

QJsonObject toJson(const TestMethod &method);
QByteArray toBytes(const TestMethod &method);
// Id, version and lock are not read: the archive gives those.
bool fromJson(const QJsonObject &object, TestMethod *method, QString *error);
bool fromBytes(const QByteArray &bytes, TestMethod *method, QString *error);

}

#endif
