// Bit tricks over Cardinal and Int64: a xorshift generator, bits counted by clearing the lowest,
// bits reversed by swapping masked halves, rotations, and an Int64 hash of the stream.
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

function BitCount(v: Cardinal): Integer;
begin
  Result := 0;
  while v <> 0 do
  begin
    v := v and (v - 1);
    Result := Result + 1;
  end;
end;

function Reversed(v: Cardinal): Cardinal;
begin
  v := ((v shr 1) and $55555555) or ((v and $55555555) shl 1);
  v := ((v shr 2) and $33333333) or ((v and $33333333) shl 2);
  v := ((v shr 4) and $0F0F0F0F) or ((v and $0F0F0F0F) shl 4);
  v := ((v shr 8) and $00FF00FF) or ((v and $00FF00FF) shl 8);
  Result := (v shr 16) or ((v and $0000FFFF) shl 16);
end;

var
  x, r, rot, acc: Cardinal;
  h, folded: Int64;
  i, ones, highBits: Integer;
begin
  x := 2463534242;
  h := 1469598103934665603;
  acc := 0;
  ones := 0;
  highBits := 0;
  for i := 1 to 300000 do
  begin
    x := x xor (x shl 13);
    x := x xor (x shr 17);
    x := x xor (x shl 5);
    ones := ones + BitCount(x);
    r := Reversed(x);
    if r > x then highBits := highBits + 1;
    rot := (x shl 7) or (x shr 25);
    acc := acc xor rot;
    acc := acc + (r shr 3);
    h := h xor (x and $FFFF);
    h := h * 1099511628211;
    folded := h and $7FFFFFFFFFFFFFFF;
    h := h xor (folded shr 29);
  end;
  Emit('x ' + IntToStr(x) + ' ones ' + IntToStr(ones) + ' high ' + IntToStr(highBits) + ' acc ' + IntToStr(acc) +
    ' hash ' + IntToStr(h));
end.
