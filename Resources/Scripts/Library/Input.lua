-- The engine's key codes (indices into its table of keys) and mouse buttons, by name.

Keys = {
    Tab = 7, Enter = 9, Escape = 22, Space = 27,
    Left = 32, Up = 33, Right = 34, Down = 35,
}
for digit = 0, 9 do Keys["D" .. digit] = 43 + digit end
for letter = 0, 25 do Keys[string.char(65 + letter)] = 53 + letter end

MouseButtons = { Left = 0, Middle = 1, Right = 2 }
