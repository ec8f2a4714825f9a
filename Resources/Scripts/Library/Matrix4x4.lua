-- 4 x 4 matrices as tables of sixteen numbers, row after row.

function CreateMatrix4x4(...)
    local values = { ... }
    if #values ~= 16 then values = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 } end
    values.className = "Matrix4x4"
    return values
end
