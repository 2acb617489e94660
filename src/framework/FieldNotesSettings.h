#pragma once

#include <cstdint>

// The two values the application keeps for the field notes and copies into every new field-notes
// settings object of a model manager.
class TFieldNotesModelManagerSettingsComponent
{
public:
    std::int32_t Value1() const { return m_value1; }
    void SetValue1(std::int32_t value) { m_value1 = value; }
    std::int32_t Value2() const { return m_value2; }
    void SetValue2(std::int32_t value) { m_value2 = value; }

private:
    std::int32_t m_value1 = 0;
    std::int32_t m_value2 = 0;
};

// A settings object that takes the application's field-notes values; the field-notes model
// manager's settings implement it.
class IFieldNotesSettingsReceiver
{
public:
    virtual void TakeFieldNotesValues(const TFieldNotesModelManagerSettingsComponent& values) = 0;

protected:
    ~IFieldNotesSettingsReceiver() = default;
};
