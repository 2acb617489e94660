#pragma once

#include "docgen/UserFieldDialog.h"
#include "platform/Exception.h"

#include <QString>
#include <memory>
#include <vector>

class QWidget;
class TUserFieldData;
class TZOLStorageUnit;

// The settings control of one kind of user field.
class IUserFieldSettings
{
public:
    virtual ~IUserFieldSettings() = default;
    virtual void Init(TZOLStorageUnit* unit, TUserFieldData& data) = 0;
    // False refuses: the settings are not complete.
    virtual bool Apply(TUserFieldData& data) = 0;
};

// One kind of user field: what the user picks in the field dialog, and how its data is filled.
class TUserField
{
public:
    TUserField(const QString& caption, const QString& description);
    virtual ~TUserField() = default;

    const QString& Caption() const { return m_caption; }
    const QString& Description() const { return m_description; }

    // Fills the data for this kind when it has no settings control; the base clears it.
    virtual void Apply(TUserFieldData& data);
    virtual bool Matches(const TUserFieldData& data) const = 0;
    // The kind's settings control (a widget that implements IUserFieldSettings); none in the base.
    virtual QWidget* CreateSettingsFrame(QWidget* owner);

private:
    QString m_caption;
    QString m_description;
};

// The kinds of user field, sorted by caption without regard to case. Nothing in the program
// registers a kind, so the list starts empty.
class TUserFieldManager
{
public:
    static TUserFieldManager& Instance();

    // Raises EArgumentError for a caption that is listed already.
    void AddKind(std::unique_ptr<TUserField> kind);
    void RemoveKind(const TUserField* kind);
    int KindCount() const { return int(m_kinds.size()); }
    TUserField* KindAt(int index) const { return m_kinds.at(size_t(index)).get(); }
    // The first kind, in list order, that the data belongs to; -1 for none.
    int IndexOf(const TUserFieldData& data) const;

private:
    std::vector<std::unique_ptr<TUserField>> m_kinds;
};
