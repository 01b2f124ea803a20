-- Lines of text made from chains of pieces and added to a document.
local doc = {}
local total = 0
for i = 1, 60000 do
  local line = tostring(i) .. ';Artikel ' .. tostring(i % 97) .. ';' .. string.char(65 + i % 26) .. ';' ..
    tostring(i * 3 % 1000) .. ';SEK'
  total = total + #line
  doc[#doc + 1] = line .. '\r\n'
end
local s = table.concat(doc)
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('total %d length %d\n', total, #s))
f:close()
