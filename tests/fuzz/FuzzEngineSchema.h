#pragma once

// The forms the engine-root target loads files into, shared with the seed writer.

namespace vn::fuzz {

// Forms with every field type, an endless block and instance ranges up to the largest.
inline const char* const kEngineSchema = R"(duzoschema 1
form K1 #1 instances 1-99 {
  attribute Requires #3 Encoded
  page 1 #10 {
    field 1 #12 Int value #13 = 5
    field 2 #14 EnclNo value #15
    field 3 #16 InstanceNo value #17
    field 4 #18 Amount value #19
    field 5 #20 Bool value #21 = False
    field 6 #22 Double value #23 = 1.5
    field 7 #24 Share value #25
    field 8 #26 Percent value #27
    field 9 #28 Currency value #29
    field 10 #30 String value #31 = "abc" {
      attribute FieldNotes #32 Encoded
    }
    field 11 #33 Date value #34
    field 12 #35 Ssn value #36
    field 13 #37 Encoded value #38
    field 14 #39 List value #40 = "[]"
    field 15 #41 Tuple value #42
    field 16 #43 Enum value #44
  }
  page 2 #50 {
    group Lines #51 {
      endless Rows #52 {
        field 20 #53 String value #54
        field 21 #55 Amount value #56
      }
    }
  }
}
form K2 #2 instances 1-32767 {
  page 1 #10 {
    endless Rows #11 {
      field 1 #12 Int value #13
    }
  }
}
)";

} // namespace vn::fuzz
