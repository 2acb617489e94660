#pragma once

#include <QString>

namespace altinntest {

// Two schemas of one authority: 890 (SERES, form RF1028) with a plain group, a repeating group
// over endless table 1 (at most 3), an optional group and a group whose field takes its value
// from options; 891, a sub-schema of 890.
inline QString DefinitionsText()
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="iso-8859-1"?>
<AltinnDef Version="1">
  <Authority AuthorityId="SKD" Name="Skatteetaten">
    <Schema Form="RF1028" SchemaId="RF-1028" SchemaNo="890" SchemaVersion="2" Seres="True">
      <Group Name="Selskap-grp-100">
        <Field FieldNo="1" Name="Navn" Orid="100" Required="True" />
        <Field FieldNo="2" Name="Valuta" Orid="66666" />
        <Field FieldNo="3" Name="Nummer" Orid="0" />
      </Group>
      <Group Name="Eiendeler-grp-200" Endless="1" MinCount="0" MaxCount="3">
        <Field FieldNo="5" Name="Belop" Orid="201" />
      </Group>
      <Group Name="Valgfri-grp-300" MinCount="0">
        <Field FieldNo="7" Name="Merknad" Orid="301" />
      </Group>
      <Group Name="Type-grp-400">
        <Field Name="Selskapstype" Orid="401">
          <Option FieldNo="8" Value="AS" />
          <Option FieldNo="9" Value="ASA" />
        </Field>
      </Group>
    </Schema>
    <Schema SchemaId="RF-1029" SchemaNo="891" SchemaVersion="1" />
  </Authority>
  <Relationship MainSchemaNo="890" SubSchemaNo="891" />
</AltinnDef>
)");
}

} // namespace altinntest
