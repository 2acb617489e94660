/*
 * Supplies an entry's construction and a base Text that leaves every column empty.
 */
#include "framework/ProtoInfoDoc.h"

TProtoInfoDoc::TProtoInfoDoc(TProtoRoot* root, int level, int id) : m_root(root), m_level(level), m_id(id)
{
}

TProtoInfoDoc::~TProtoInfoDoc() = default;

QString TProtoInfoDoc::Text(int)
{
    return QString();
}
