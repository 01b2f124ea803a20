-- A stack machine driven by a chain of tests on its operation codes.
local PUSHC, LOAD, STORE, ADD, SUB, MUL, MOD, JMPNZ, JMP, LT, DUP, HALT, INC = 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12
local code = {}
local len = 0
local function put(...) for _, v in ipairs({...}) do code[len] = v; len = len + 1 end end
-- sum := 0; i := 0; while i < n do begin sum := sum + (i mod 1000) * (i mod 1000) mod 7 - 1; i := i + 1 end
put(PUSHC, 0, STORE, 0, PUSHC, 0, STORE, 1)
local loop = len
put(LOAD, 1, PUSHC, 400000, LT, JMPNZ, 0)
local patch = len - 1
put(JMP, 0)
local patchEnd = len - 1
code[patch] = len
put(LOAD, 1, PUSHC, 1000, MOD, DUP, MUL, PUSHC, 7, MOD, LOAD, 0, ADD, PUSHC, 1, SUB, STORE, 0, INC, 1, JMP, loop)
code[patchEnd] = len
put(HALT)
local stack, vars = {}, {0, 0}
local pc, sp, steps = 0, 0, 0
while true do
  local op = code[pc]
  steps = steps + 1
  if op == PUSHC then
    sp = sp + 1; stack[sp] = code[pc + 1]; pc = pc + 2
  elseif op == LOAD then
    sp = sp + 1; stack[sp] = vars[code[pc + 1] + 1]; pc = pc + 2
  elseif op == STORE then
    vars[code[pc + 1] + 1] = stack[sp]; sp = sp - 1; pc = pc + 2
  elseif op == ADD then
    stack[sp - 1] = stack[sp - 1] + stack[sp]; sp = sp - 1; pc = pc + 1
  elseif op == SUB then
    stack[sp - 1] = stack[sp - 1] - stack[sp]; sp = sp - 1; pc = pc + 1
  elseif op == MUL then
    stack[sp - 1] = stack[sp - 1] * stack[sp]; sp = sp - 1; pc = pc + 1
  elseif op == MOD then
    stack[sp - 1] = stack[sp - 1] % stack[sp]; sp = sp - 1; pc = pc + 1
  elseif op == JMPNZ then
    if stack[sp] ~= 0 then pc = code[pc + 1] else pc = pc + 2 end
    sp = sp - 1
  elseif op == JMP then
    pc = code[pc + 1]
  elseif op == LT then
    if stack[sp - 1] < stack[sp] then stack[sp - 1] = 1 else stack[sp - 1] = 0 end
    sp = sp - 1; pc = pc + 1
  elseif op == DUP then
    sp = sp + 1; stack[sp] = stack[sp - 1]; pc = pc + 1
  elseif op == INC then
    vars[code[pc + 1] + 1] = vars[code[pc + 1] + 1] + 1; pc = pc + 2
  elseif op == HALT then
    break
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('sum %d steps %d\n', vars[1], steps))
f:close()
