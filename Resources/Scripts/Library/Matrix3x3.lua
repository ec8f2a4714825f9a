-- 3 x 3 matrices as tables of nine numbers, row after row.

function CreateMatrix3x3(...)
    local values = { ... }
    if #values ~= 9 then values = { 1, 0, 0, 0, 1, 0, 0, 0, 1 } end
    values.className = "Matrix3x3"
    return values
end

function Matrix3x3Multiply(a, b)
    local m = CreateMatrix3x3()
    for row = 0, 2 do
        for column = 0, 2 do
            local sum = 0
            for k = 0, 2 do sum = sum + a[row * 3 + k + 1] * b[k * 3 + column + 1] end
            m[row * 3 + column + 1] = sum
        end
    end
    return m
end
