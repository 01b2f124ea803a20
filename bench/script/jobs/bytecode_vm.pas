// A stack machine driven by a case statement over its operation codes.
procedure Emit(const s: string);
var
  l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Text := s;
    l.SaveToFile('result.txt');
  finally
    l.Free;
  end;
end;

const
  opPushC = 0; opLoad = 1; opStore = 2; opAdd = 3; opSub = 4; opMul = 5; opMod = 6;
  opJumpNZ = 7; opJump = 8; opLess = 9; opDup = 10; opHalt = 11; opInc = 12;

var
  code, stack, vars: array of Integer;
  len, loop, patch, patchEnd, pc, sp, op, steps: Integer;
  running: Boolean;

procedure Put(v: Integer);
begin
  if len = Length(code) then SetLength(code, len * 2 + 16);
  code[len] := v;
  len := len + 1;
end;

procedure Put2(v, w: Integer);
begin
  Put(v);
  Put(w);
end;

begin
  len := 0;
  // sum := 0; i := 0; while i < n do begin sum := sum + (i mod 1000) * (i mod 1000) mod 7 - 1; i := i + 1 end
  Put2(opPushC, 0); Put2(opStore, 0); Put2(opPushC, 0); Put2(opStore, 1);
  loop := len;
  Put2(opLoad, 1); Put2(opPushC, 400000); Put(opLess); Put2(opJumpNZ, 0);
  patch := len - 1;
  Put2(opJump, 0);
  patchEnd := len - 1;
  code[patch] := len;
  Put2(opLoad, 1); Put2(opPushC, 1000); Put(opMod); Put(opDup); Put(opMul); Put2(opPushC, 7); Put(opMod); Put2(opLoad, 0); Put(opAdd);
  Put2(opPushC, 1); Put(opSub); Put2(opStore, 0); Put2(opInc, 1); Put2(opJump, loop);
  code[patchEnd] := len;
  Put(opHalt);
  SetLength(stack, 64);
  SetLength(vars, 2);
  pc := 0;
  sp := 0;
  steps := 0;
  running := True;
  while running do
  begin
    op := code[pc];
    steps := steps + 1;
    case op of
      opPushC:
        begin
          sp := sp + 1;
          stack[sp] := code[pc + 1];
          pc := pc + 2;
        end;
      opLoad:
        begin
          sp := sp + 1;
          stack[sp] := vars[code[pc + 1]];
          pc := pc + 2;
        end;
      opStore:
        begin
          vars[code[pc + 1]] := stack[sp];
          sp := sp - 1;
          pc := pc + 2;
        end;
      opAdd:
        begin
          stack[sp - 1] := stack[sp - 1] + stack[sp];
          sp := sp - 1;
          pc := pc + 1;
        end;
      opSub:
        begin
          stack[sp - 1] := stack[sp - 1] - stack[sp];
          sp := sp - 1;
          pc := pc + 1;
        end;
      opMul:
        begin
          stack[sp - 1] := stack[sp - 1] * stack[sp];
          sp := sp - 1;
          pc := pc + 1;
        end;
      opMod:
        begin
          stack[sp - 1] := stack[sp - 1] mod stack[sp];
          sp := sp - 1;
          pc := pc + 1;
        end;
      opJumpNZ:
        begin
          if stack[sp] <> 0 then pc := code[pc + 1] else pc := pc + 2;
          sp := sp - 1;
        end;
      opJump:
        pc := code[pc + 1];
      opLess:
        begin
          if stack[sp - 1] < stack[sp] then stack[sp - 1] := 1 else stack[sp - 1] := 0;
          sp := sp - 1;
          pc := pc + 1;
        end;
      opDup:
        begin
          sp := sp + 1;
          stack[sp] := stack[sp - 1];
          pc := pc + 1;
        end;
      opInc:
        begin
          vars[code[pc + 1]] := vars[code[pc + 1]] + 1;
          pc := pc + 2;
        end;
      opHalt:
        running := False;
    end;
  end;
  Emit('sum ' + IntToStr(vars[0]) + ' steps ' + IntToStr(steps));
end.
