-- Small numeric helpers.

function Clamp(value, low, high)
    if value < low then return low end
    if value > high then return high end
    return value
end

function Lerp(a, b, t) return a + (b - a) * t end

function Sign(value)
    if value > 0 then return 1 elseif value < 0 then return -1 end
    return 0
end

function Round(value) return math.floor(value + 0.5) end
