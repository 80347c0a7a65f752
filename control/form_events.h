// The form's own events, as the window system raises them.
#pragma once

namespace tamsel::control {

enum class FormEvent { Activate, Click, Create, DblClick, Destroy, Deactivate, MouseEnter, MouseLeave, Paint };

}  // namespace tamsel::control
