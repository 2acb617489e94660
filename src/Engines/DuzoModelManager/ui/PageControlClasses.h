#pragma once

// Makes the page control classes known to the component-stream reader by name, so page layouts
// of the form package can be read into them.
void RegisterPageControlClasses();
void UnregisterPageControlClasses();
