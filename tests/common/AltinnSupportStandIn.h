/*
 * Builds the support service's SOAP reply to an upload and reads parameters back out of a SOAP
 * request, so that a test can answer a client and check what it sent.
 */
#pragma once

#include "common/LoopbackHttpServer.h"

#include <QRegularExpression>
#include <QString>

namespace vntest {

inline const QByteArray kSupportServicePath = "/Support/SupportService.dll/soap/ISupport";

// The support service's answer to an upload: the number it hands back.
inline LoopbackAnswer SupportUploadAnswer(int result)
{
    LoopbackAnswer answer;
    answer.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    answer.body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                                 "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
                                 "<NS1:UploadResponse xmlns:NS1=\"urn:SupportIntf-ISupport\"><return xsi:type=\"xsd:int\">%1"
                                 "</return></NS1:UploadResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>")
                      .arg(result)
                      .toUtf8();
    return answer;
}

// The text of a parameter of an RPC request as the service reads it (entities decoded).
inline QString SupportRequestParameter(const QByteArray& body, const QString& name)
{
    // The opening tag may carry attributes such as xsi:type. The text ends at the next "<", so an
    // element with child elements does not match. A missing parameter gives an empty string, just
    // like an empty one.
    const QRegularExpression element(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(name));
    QString text = element.match(QString::fromUtf8(body)).captured(1);
    text.replace(QStringLiteral("&#13;"), QStringLiteral("\r")).replace(QStringLiteral("&#xD;"), QStringLiteral("\r"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand is decoded last: "&amp;lt;" then ends as the literal text "&lt;", whereas
    // decoding it first would turn it into "<".
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

} // namespace vntest
