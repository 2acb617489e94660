#pragma once

class TVnResourceDataModule;

// The calculator's hand-over of its result. Both show the calculator with its Transfer button and
// do nothing when it is closed otherwise.
// The result goes into the control that had the focus, pasted through the clipboard; the
// clipboard's text (its first 600 characters) is put back afterwards.
void PasteCalculatorResult();
// The result goes into the focused field of the data-entry form in front, through the forms
// engine; nothing when no such form is in front.
void CalculatorToField();

// "&Kalkylator" (Ctrl+K) and the company data dialog's Ctrl+K paste the calculator's result.
void WireCalculatorHandlers(TVnResourceDataModule& module);
