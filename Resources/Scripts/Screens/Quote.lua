-- A quote screen between two chapters. A picture of the chapter just played covers the screen;
-- Enter fades it out (its LoadClass object) and uncovers the quote; a second Enter puts the quote
-- away (the QuoteClass object) and this script then moves on to the next chapter.

local Quotes = {
    quote1 = { picture = "story_rivals", words = "\"We were two halves of one stubborn heart.\"" },
    quote2 = { picture = "story_leaving", words = "\"She never chose between us; the road chose for her.\"" },
    quote3 = { picture = "story_climb", words = "\"Every wall I built, he climbed.\"" },
    quote4 = { picture = "story_alone", words = "\"At the bottom of the fall we were only friends again.\"" },
}

local leaving = 0

-- A screen read back from a saved game runs Constructor again over what it loaded: only a fresh
-- screen is built.
function Constructor()
    if self:GetLayersCount() > 0 then return end
    local entry = Quotes[self:GetName()] or Quotes.quote1
    self:SetClearBackBuffer(true)
    self:SetClearColor(CreateColor255(10, 10, 18))
    local layers = BuildScreen(self, 3)
    PlaceSprite(layers[1], QuoteClass, "quotescreen", nil, 0, 0, 0)
    PlaceSprite(layers[1], Sprite, "quotelevel", "quotelevel", 1, 0, 0)
    PlaceCentredText(layers[2], Text, "quote", entry.words, 0, 0)
    -- Drawn at the size it is shown (make_art.py's QUOTE_PICTURES): a picture scaled up blurs.
    local card = PlaceSprite(layers[3], LoadClass, "logo", entry.picture .. "_large", 1, 0, 40)
    card:SetOpacity(1)
    PlaceCentredText(layers[3], ClickAnyKey, "click", "Press Enter", 0, -330)
end

function Update(dt)
    local band = self:GetGameObjects("quotelevel")[1]
    local words = self:GetGameObjects("quote")[1]
    local card = self:GetGameObjects("logo")[1]
    if not band then return end
    -- The words come out only as the picture's last quarter fades, never drawn over it.
    local covered = card and card:GetVisible() and math.max(math.min(card:GetOpacity(), 1), 0) or 0
    if words then words:SetOpacity(math.max(math.min(band:GetOpacity(), 1 - 4 * covered), 0)) end
    if band:GetOpacity() < 0 then
        leaving = leaving + dt
        if leaving > 0.4 then Game.Get():GoToNextLevel() end
    end
end
